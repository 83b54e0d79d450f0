/*
 * Builds the web service's operation requests and hands them to an HTTP transport, one request at
 * a time per adapter. Each public operation sets apiType_ and gathers its parameters, usually with
 * credentials and the API keys. It then goes through get, requestWithUrlString or
 * requestURLWithPost, each of which cancels any running request before start passes the new one
 * on. The transport calls back into the connection methods, which collect the body in returnData_
 * and clean up the indicator, connection and upload copy. They then report to the delegate unless
 * the request was cancelled, setting requestStatus_ on completion.
 */
#include "webclient/ZVAPIAdapter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "data/Util.h"
#include "data/ZVAccount.h"
#include "platform/Alerts.h"
#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PrivateFile.h"
#include "platform/RunLoop.h"
#include "platform/StringTable.h"
#include "platform/Utf8.h"
#include "webclient/ServiceAddress.h"

namespace zv::webclient {
namespace {

using platform::HttpRequest;

// Upper-case hex digits indexed by nibble: byte 0x26 becomes '2' then '6'.
constexpr const char* kHex = "0123456789ABCDEF";

// The RFC 3986 unreserved set; percentEncode keeps only these bytes as they are.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The one pass over a whole URL: what cannot stand in a URL (spaces, controls, non-ASCII
// bytes and a few marks) is escaped; the URL's own delimiters and existing escapes stay.
std::string escapeUrlString(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (unsigned char c : url) {
        // '%' is not in this list, so an escape already in the URL such as "%20" passes unchanged.
        // A raw space becomes %20, and a UTF-8 byte 0xC3 becomes %C3.
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
            c == '{' || c == '|' || c == '}') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Null when no account is current; the two helpers below then give empty strings as credentials.
const data::ZVAccount* account() { return data::zvCurrentAccount(); }
std::string accountEmail() { return account() ? account()->email() : std::string(); }
std::string accountPassword() { return account() ? account()->password() : std::string(); }

// Most operations add these after their own values; registration appends them to its URL by hand
// instead.
void addKeys(ParameterDictionary& parameters) {
    parameters.set("api_key", ZVAPIAdapter::kApiKey);
    parameters.set("api_sig", ZVAPIAdapter::kApiSig);
}

// The payload file's name: local time to the hundredth of a second.
std::string uploadFileName() {
    // Six zero-padded fields give a 14-digit name. The last field is the millisecond divided by
    // 10, so it runs from 0 to 99.
    const platform::LocalFields f = platform::breakDown(platform::RunLoop::currentTime());
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d%02d%02d%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.millisecond / 10);
    return name;
}

}  // namespace

ZVAPIAdapter::ZVAPIAdapter(platform::HttpTransport& transport) : transport_(transport) {}

// Cancels first, so the transport stops calling back into this adapter. It then drops the buffered
// data, the upload copy and the connection, and clears the delegate.
ZVAPIAdapter::~ZVAPIAdapter() {
    cancelRequest();
    returnData_.clear();
    postData_.clear();
    removeUploadFile();
    requestConnection_.reset();
    apiRequestDelegate_ = nullptr;
    data::Util::hideNetworkIndicator();
}

// Escapes every byte outside the unreserved set, including '/', '&', '=' and '%'. A value like "a
// b&c" becomes "a%20b%26c", so it cannot break the query it is placed in.
std::string ZVAPIAdapter::percentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Joins key=value pairs with '&' in the dictionary's entry order, percent-encoding both sides. An
// empty dictionary gives an empty string.
std::string ZVAPIAdapter::makeParamtersString(const ParameterDictionary& dictionary) {
    std::string out;
    for (const auto& [key, value] : dictionary.entries()) {
        if (!out.empty()) out += '&';
        out += percentEncode(key) + "=" + percentEncode(value);
    }
    return out;
}

std::string ZVAPIAdapter::urlWithBaseUrl(const std::string& base, const ParameterDictionary& param) {
    // Nothing is inserted between the two parts, so the base must end where a parameter may start;
    // operationBase ends with '&' for this.
    return base + makeParamtersString(param);
}

std::string ZVAPIAdapter::operationBase(std::string_view method) {
    // The base address is read afresh each time, so a changed service address applies to the next
    // request.
    return ServiceAddress::baseAddress() + kApiPath + std::string(method) + "&";
}

std::string ZVAPIAdapter::maskedForLog(const std::string& url) {
    std::string out = url;
    std::size_t from = 0;
    // Masks each occurrence in turn; a URL with two password keys gets both values replaced.
    while ((from = out.find("password=", from)) != std::string::npos) {
        // Only a whole key: at the start of the query or right after a delimiter.
        const bool wholeKey = from == 0 || out[from - 1] == '&' || out[from - 1] == '?';
        // Steps past "password=" (9 characters), so from now points at the value.
        from += 9;
        if (!wholeKey) continue;
        const std::size_t end = out.find('&', from);
        // Replaces the value up to the next '&' or the end: "&password=abc&x=1" becomes
        // "&password=***&x=1". A key such as "newpassword=abc" is skipped above because 'w'
        // precedes it.
        out.replace(from, (end == std::string::npos ? out.size() : end) - from, "***");
        // Steps over the inserted "***" so the search resumes after it.
        from += 3;
    }
    return out;
}

void ZVAPIAdapter::requestWithUrlString(const std::string& url) {
    // Cancelling sets isCancel_, so it must be reset afterwards; otherwise the new request's
    // callbacks would be ignored.
    cancelRequest();
    isCancel_ = false;
    isStart_ = true;
    // Hidden again in cancelRequest or in either completion callback.
    data::Util::showNetworkIndicator();
    returnData_.clear();
    HttpRequest request;
    request.url = escapeUrlString(url);
    // Type 9 is the upload. Every other type is sent with the request's default method and no
    // body, so each operation must set apiType_ before reaching here.
    if (apiType_ == 9) {
        request.method = "POST";
        const std::string name = uploadFileName();
        // Removes a copy left by an earlier request before writing the new one, so path_ never
        // names more than one file.
        removeUploadFile();
        // The copy is for a look after a failure, and only while the request runs: it lives
        // in the caches, private to the user, and goes when the request ends.
        if (const auto caches = platform::Paths::cachesDirectory()) {
            const std::string file = *caches + "/" + name;
            // path_ is set only when the write succeeds, so a failed write leaves nothing for
            // removeUploadFile to unlink.
            if (platform::PrivateFile::write(file, postData_)) path_ = file;
        }
        std::string body;
        // The body opens with CRLF and the first boundary line. One part named "thefile" carries
        // postData_ as raw bytes, and the closing boundary ends with "--".
        body += std::string("\r\n--") + kBoundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"thefile\"; filename=\"" + name + "\"\r\n";
        body += "Content-Type: application/octet-stream\r\n\r\n";
        body += postData_;
        body += std::string("\r\n--") + kBoundary + "--\r\n";
        // The header names the same boundary the body is split on.
        request.headers.emplace_back("Content-Type", std::string("multipart/form-data; boundary=") + kBoundary);
        request.body = std::move(body);
    }
    start(std::move(request));
}

// The parameters go in the body, percent-encoded and '&'-joined, while the URL is the bare
// operation base. This path does not show the network indicator itself.
void ZVAPIAdapter::requestURLWithPost(const std::string& url, const ParameterDictionary& dictionary) {
    cancelRequest();
    isCancel_ = false;
    isStart_ = true;
    returnData_.clear();
    HttpRequest request;
    request.url = escapeUrlString(url);
    request.method = "POST";
    request.body = makeParamtersString(dictionary);
    start(std::move(request));
}

// Keeps the transport's handle so cancelRequest can stop it. The adapter is passed as the receiver
// of the callbacks, which is why the destructor cancels first.
void ZVAPIAdapter::start(HttpRequest request) { requestConnection_ = transport_.start(std::move(request), *this); }

void ZVAPIAdapter::loadImageData(const std::string& url) {
    // Setting type 44 keeps the request a plain fetch; a type left at 9 by an earlier upload would
    // turn it into a multipart post.
    apiType_ = 44;
    requestWithUrlString(url);
}

void ZVAPIAdapter::cancelRequest() {
    // The indicator is hidden only when a request was started. Setting isCancel_ makes the
    // completion callbacks skip the delegate even if the transport still reports on this request.
    if (isStart_) data::Util::hideNetworkIndicator();
    isCancel_ = true;
    if (requestConnection_) requestConnection_->cancel();
    removeUploadFile();
}

void ZVAPIAdapter::removeUploadFile() {
    // An empty path means no copy was written, or that it is already gone.
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    path_.clear();
}

void ZVAPIAdapter::showErrorInfo() {
    platform::AlertPresenter::current().showAlert({"请求错误", "请重新尝试", {"确定"}});
}

void ZVAPIAdapter::showAlerForError(const platform::HttpError& error) {
    using platform::StringTable;
    // Only the not-connected code gets its own message; every other error shares the generic one.
    const char* key = error.code == platform::kHttpErrorNotConnectedToInternet ? "NO_INTERNET-1009"
                                                                               : "UN_KNOW_REQUEST_ERROE";
    platform::AlertPresenter::current().showAlert(
        {"", StringTable::localizedString(key), {StringTable::localizedString("OK")}});
}

// Each response starts the body afresh, so bytes from an earlier response are not mixed in.
void ZVAPIAdapter::connectionDidReceiveResponse(int /*status*/) { returnData_.clear(); }

void ZVAPIAdapter::connectionDidReceiveData(std::string_view data) { returnData_.append(data); }

void ZVAPIAdapter::connectionDidFinishLoading() {
    // Clean-up runs before the cancel check, so a cancelled request still hides the indicator,
    // deletes the upload copy and drops the connection.
    data::Util::hideNetworkIndicator();
    // Cleared so a later cancelRequest does not hide the indicator a second time.
    isStart_ = false;
    removeUploadFile();
    requestConnection_.reset();
    if (isCancel_) return;
    // A long answer (a picture, a long list) is cut short in the log: the start tells enough.
    constexpr int kLoggedBytes = 4096;
    // "%.*s" with the smaller of 4096 and the size prints at most 4096 bytes, and never reads past
    // the data.
    platform::logf("connectionDidFinishLoading.returnStr = %.*s", std::min(kLoggedBytes, static_cast<int>(returnData_.size())),
                   returnData_.c_str());
    // Gives 1 only when the body is valid UTF-8 and contains stat="ok" somewhere. A failed stat,
    // invalid UTF-8 or an empty body gives 0.
    requestStatus_ = platform::isValidUtf8(returnData_) && returnData_.find("stat=\"ok\"") != std::string::npos ? 1 : 0;
    // The delegate may release the adapter from inside the call: it gets its own copy.
    if (apiRequestDelegate_) apiRequestDelegate_->zvAPIRequestDidFinish(std::string(returnData_));
}

void ZVAPIAdapter::connectionDidFailWithError(const platform::HttpError& error) {
    data::Util::hideNetworkIndicator();
    isStart_ = false;
    removeUploadFile();
    requestConnection_.reset();
    if (isCancel_) return;
    // A transport failure always sets status 0, and the delegate receives its own copy of the
    // error.
    requestStatus_ = 0;
    if (apiRequestDelegate_) apiRequestDelegate_->zvAPIRequestrequestWithError(platform::HttpError(error));
}

void ZVAPIAdapter::get(std::string_view method, const ParameterDictionary& parameters, const char* logFormat) {
    // With a log format, the URL is logged with its passwords masked; with nullptr, nothing is
    // logged.
    const std::string url = urlWithBaseUrl(operationBase(method), parameters);
    if (logFormat) platform::logf(logFormat, maskedForLog(url).c_str());
    requestWithUrlString(url);
}

// The operations.

void ZVAPIAdapter::zvAPIRegisterAccountOnZeelvanNet(const ParameterDictionary& dictionary) {
    apiType_ = 2;
    // Built by hand: each entry follows an '&' after the method name, giving the same shape as
    // operationBase plus parameters. The keys are appended without percentEncode.
    std::string url = ServiceAddress::baseAddress() + kApiPath + "zelvan.member.register";
    for (const auto& [key, value] : dictionary.entries()) url += "&" + percentEncode(key) + "=" + percentEncode(value);
    url += std::string("&api_key=") + kApiKey + "&api_sig=" + kApiSig;
    // The dictionary may hold a password, so only the masked URL is logged.
    platform::logf("register url: %s", maskedForLog(url).c_str());
    requestWithUrlString(url);
}

void ZVAPIAdapter::zvAPISignInZelvanNet(const std::string& user, const std::string& password) {
    apiType_ = 3;
    ParameterDictionary p{{"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.member.login", p, "Login url: %s");
}

void ZVAPIAdapter::zvAPIBindToZelvanNet(const std::string& deviceId, const std::string& user,
                                        const std::string& passwd) {
    apiType_ = 5;
    // The device id travels with the credentials it is bound to.
    ParameterDictionary p{{"username", user}, {"password", passwd}, {"device_id", deviceId}};
    addKeys(p);
    get("zelvan.member.bind", p, "bind url: %s");
}

void ZVAPIAdapter::zvAPIFetchProfileFromZelvanNetByZelvanAccount(const std::string& user) {
    apiType_ = 6;
    // Asks by account name alone; the detail variant below adds the password.
    ParameterDictionary p{{"username", user}};
    addKeys(p);
    get("zelvan.member.profile", p, "profie byAccount url: %s");
}

void ZVAPIAdapter::zvAPIFetchProfileFromZelvanNetDetail(const std::string& user, const std::string& password) {
    apiType_ = 6;
    ParameterDictionary p{{"username", user}, {"password", password}};
    addKeys(p);
    const std::string url = urlWithBaseUrl(operationBase("zelvan.member.profile.detail"), p);
    requestWithUrlString(url);
    // Logged after the request has started, whereas get logs before starting.
    platform::logf("detail url: %s", maskedForLog(url).c_str());
}

void ZVAPIAdapter::zvAPIFetchOtherProfileFromZelvanNetByZelvanAccount(const std::string& otherUser) {
    apiType_ = 7;
    // Uses the current account's credentials; with no account both are empty strings.
    ParameterDictionary p{{"user", otherUser}, {"username", accountEmail()}, {"password", accountPassword()}};
    addKeys(p);
    requestURLWithPost(operationBase("zelvan.member.otherprofile"), p);
}

void ZVAPIAdapter::zvAPIChangeProfile(const ParameterDictionary& dictionary) {
    apiType_ = 8;
    ParameterDictionary p = dictionary;
    // The password is set from the current account rather than taken from the caller.
    p.set("password", accountPassword());
    addKeys(p);
    requestURLWithPost(operationBase("zelvan.member.changeprofile"), p);
}

void ZVAPIAdapter::uploadData(const ParameterDictionary& dictionary, std::string data) {
    apiType_ = 9;
    ParameterDictionary p = dictionary;
    p.set("username", accountEmail());
    p.set("password", accountPassword());
    addKeys(p);
    // Must be set before requestWithUrlString, which writes it into the multipart body and the
    // caches copy.
    postData_ = std::move(data);
    // The parameters travel in the query; only the file goes in the body.
    requestWithUrlString(urlWithBaseUrl(operationBase("zelvan.member.upload"), p));
}

void ZVAPIAdapter::zvAPIAddFollowing(const std::string& memberId, const std::string& user,
                                     const std::string& password) {
    apiType_ = 10;
    ParameterDictionary p{{"following_id", memberId}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.following.add", p, "Add Following url: %s");
}

void ZVAPIAdapter::zvAPIDeleteFollowing(const std::string& memberId, const std::string& user,
                                        const std::string& password) {
    apiType_ = 11;
    ParameterDictionary p{{"following_id", memberId}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.following.del", p, "Delate Following url: %s");
}

namespace {

// page is added only when given and member_name only when non-empty, so the plain and by-page
// variants share one builder.
ParameterDictionary followList(const std::string* page, const std::string& memberName, const std::string& user,
                               const std::string& password) {
    ParameterDictionary p;
    if (page) p.set("page", *page);
    p.set("username", user);
    p.set("password", password);
    addKeys(p);
    if (!memberName.empty()) p.set("member_name", memberName);
    return p;
}

}  // namespace

void ZVAPIAdapter::zvAPIShowFollowing(const std::string& memberName, const std::string& user,
                                      const std::string& password) {
    apiType_ = 12;
    get("zelvan.following.show", followList(nullptr, memberName, user, password), "show Following url: %s");
}

void ZVAPIAdapter::zvAPIShowFollowingByPage(const std::string& memberName, const std::string& page,
                                            const std::string& user, const std::string& password) {
    // Same endpoint as zvAPIShowFollowing; only the parameters and apiType_ tell the two apart.
    apiType_ = 13;
    get("zelvan.following.show", followList(&page, memberName, user, password), "show Following byPage url: %s");
}

void ZVAPIAdapter::zvAPIDeleteFollower(const std::string& memberId, const std::string& user,
                                       const std::string& password) {
    apiType_ = 14;
    ParameterDictionary p{{"following_id", memberId}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.follower.del", p, "Delate Follower url: %s");
}

void ZVAPIAdapter::zvAPIShowFollower(const std::string& memberName, const std::string& user,
                                     const std::string& password) {
    apiType_ = 15;
    get("zelvan.follower.show", followList(nullptr, memberName, user, password), "show Follower url: %s");
}

void ZVAPIAdapter::zvAPIShowFollowerByPage(const std::string& memberName, const std::string& page,
                                           const std::string& user, const std::string& password) {
    apiType_ = 16;
    get("zelvan.follower.show", followList(&page, memberName, user, password), "show Follower byPage url: %s");
}

void ZVAPIAdapter::zvAPICheckFollow(const std::string& ids) {
    apiType_ = 17;
    // No log format is passed, so this URL is never logged.
    ParameterDictionary p{{"username", accountEmail()}, {"password", accountPassword()}, {"ids", ids}};
    addKeys(p);
    get("zelvan.follow.check", p, nullptr);
}

void ZVAPIAdapter::zvAPIAddNewMessage(const std::string& text, const std::string& user, const std::string& password,
                                      const std::string& sessionStamp) {
    apiType_ = 26;
    ParameterDictionary p{{"content", text}, {"username", user}, {"password", password}};
    // session_stamp is sent only when the caller has one.
    if (!sessionStamp.empty()) p.set("session_stamp", sessionStamp);
    addKeys(p);
    get("zelvan.status.add", p, "New Message url: %s");
}

void ZVAPIAdapter::zvAPIDeleteMessage(const std::string& statusId, const std::string& user,
                                      const std::string& password) {
    apiType_ = 27;
    ParameterDictionary p{{"status_id", statusId}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.status.del", p, "Delete Message url: %s");
}

void ZVAPIAdapter::zvAPIShowMessage(const std::string& isSelf, const std::string& user, const std::string& password,
                                    const std::string& page) {
    apiType_ = 28;
    // Only the exact text "true" selects type 29; any other text, "TRUE" included, keeps 28.
    if (isSelf == "true") apiType_ = 29;
    ParameterDictionary p{{"is_self", isSelf},
                          {"username", user},
                          {"password", password},
                          {"page_num", page},
                          {"time_mark", data::Util::CurrentNSDateToNSString()}};
    addKeys(p);
    get("zelvan.status.show", p, "show Message url: %s");
}

void ZVAPIAdapter::zvAPIShowMessageAtMenberId(const std::string& memberId, const std::string& user,
                                              const std::string& password, const std::string& page) {
    // time_mark is the current time from Util, taken when the request is built.
    apiType_ = 31;
    ParameterDictionary p{{"member_id", memberId},
                          {"page_num", page},
                          {"time_mark", data::Util::CurrentNSDateToNSString()},
                          {"username", user},
                          {"password", password}};
    addKeys(p);
    get("zelvan.status.show", p, "show Message url: %s");
}

void ZVAPIAdapter::zvAPIShowAtMessage(const std::string& userId, const std::string& user,
                                      const std::string& password, const std::string& page) {
    apiType_ = 28;
    // Type 30 when the mentions asked for belong to the current account; with no account the type
    // stays 28.
    if (account() && userId == account()->profile().id) apiType_ = 30;
    ParameterDictionary p{{"at_userid", userId},
                          {"page_num", page},
                          {"time_mark", data::Util::CurrentNSDateToNSString()},
                          {"username", user},
                          {"password", password}};
    addKeys(p);
    get("zelvan.status.show", p, "show At Message url: %s");
}

void ZVAPIAdapter::zvAPIShowOneMessgae(const std::string& statusId, const std::string& user,
                                       const std::string& password) {
    apiType_ = 32;
    ParameterDictionary p{{"entry_id", statusId}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.status.one", p, nullptr);
}

void ZVAPIAdapter::zvAPIAddComment(const std::string& statusId, const std::string& content, const std::string& user,
                                   const std::string& password, const std::string& sessionStamp) {
    // Sent as a POST body, so the comment text is not placed in the URL.
    apiType_ = 18;
    ParameterDictionary p{{"entry_id", statusId}, {"content", content}, {"username", user}, {"password", password}};
    // As with new messages, session_stamp is added only when non-empty.
    if (!sessionStamp.empty()) p.set("session_stamp", sessionStamp);
    addKeys(p);
    requestURLWithPost(operationBase("zelvan.comment.add"), p);
}

void ZVAPIAdapter::zvAPIDeleteComment(const std::string& statusId, const std::string& commentId,
                                      const std::string& user, const std::string& password) {
    apiType_ = 19;
    ParameterDictionary p{
        {"entry_id", statusId}, {"comment_id", commentId}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.comment.del", p, "Delete Comment url: %s");
}

void ZVAPIAdapter::zvAPIListMsgComment(const std::string& statusId, const std::string& user,
                                       const std::string& password) {
    apiType_ = 20;
    ParameterDictionary p{{"entry_id", statusId}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.comment.list", p, "List Msg Comment url: %s");
}

void ZVAPIAdapter::zvAPIListMsgCommentByPage(const std::string& statusId, const std::string& page,
                                             const std::string& user, const std::string& password) {
    apiType_ = 21;
    ParameterDictionary p{{"entry_id", statusId}, {"page", page}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.comment.list", p, "List Msg Comment by page url: %s");
}

void ZVAPIAdapter::zvAPIListAllCommentToMeAll(const std::string& user, const std::string& password) {
    apiType_ = 22;
    ParameterDictionary p{{"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.comment.to_me", p, "List All Comment to me url: %s");
}

void ZVAPIAdapter::zvAPIListAllCommentToMeByPage(const std::string& page, const std::string& user,
                                                 const std::string& password) {
    apiType_ = 23;
    ParameterDictionary p{{"page", page}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.comment.to_me", p, "List All Comment to me by page url: %s");
}

void ZVAPIAdapter::zvAPIListAllCommentFromMeAll(const std::string& user, const std::string& password) {
    apiType_ = 24;
    ParameterDictionary p{{"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.comment.from_me", p, "List All Comment from me url: %s");
}

void ZVAPIAdapter::zvAPIListAllCommentFromMeByPage(const std::string& page, const std::string& user,
                                                   const std::string& password) {
    apiType_ = 25;
    ParameterDictionary p{{"page", page}, {"username", user}, {"password", password}};
    addKeys(p);
    get("zelvan.comment.from_me", p, nullptr);
}

void ZVAPIAdapter::addPrimsg(const std::string& text, const std::string& userId, const std::string& sessionStamp) {
    apiType_ = 37;
    // Unlike comments and messages, session_stamp is always sent, even when empty.
    ParameterDictionary p{{"private_mess", text},
                          {"to_user_name", userId},
                          {"session_stamp", sessionStamp},
                          {"username", accountEmail()},
                          {"password", accountPassword()}};
    addKeys(p);
    get("zelvan.primsg.add", p, "addPrimsg   url: %s");
}

void ZVAPIAdapter::inboxPrimsg(const std::string& page) {
    apiType_ = 38;
    // Inbox and outbox take only a page and the current account's credentials.
    ParameterDictionary p{{"page", page}, {"username", accountEmail()}, {"password", accountPassword()}};
    addKeys(p);
    get("zelvan.primsg.inbox", p, "List All primsg to me by page url: %s");
}

void ZVAPIAdapter::outboxPrimsg(const std::string& page) {
    apiType_ = 39;
    ParameterDictionary p{{"page", page}, {"username", accountEmail()}, {"password", accountPassword()}};
    addKeys(p);
    get("zelvan.primsg.outbox", p, nullptr);
}

void ZVAPIAdapter::delPrimsg(const std::string& ids) {
    apiType_ = 40;
    // ids goes as one value under check_ids; percentEncode escapes any delimiter it holds.
    ParameterDictionary p{{"check_ids", ids}, {"username", accountEmail()}, {"password", accountPassword()}};
    addKeys(p);
    get("zelvan.primsg.del", p, nullptr);
}

void ZVAPIAdapter::findPeopleByNickName(const std::string& nickname) {
    apiType_ = 41;
    ParameterDictionary p{{"nickname", nickname}, {"username", accountEmail()}, {"password", accountPassword()}};
    addKeys(p);
    get("zelvan.member.findpeople", p, nullptr);
}

void ZVAPIAdapter::findOnLinePeople() {
    apiType_ = 42;
    // An empty nickname on the same endpoint as findPeopleByNickName; type 42 tells this request
    // apart from a nickname search.
    ParameterDictionary p{{"nickname", ""}, {"username", accountEmail()}, {"password", accountPassword()}};
    addKeys(p);
    get("zelvan.member.findpeople", p, nullptr);
}

void ZVAPIAdapter::findNearPeople() {
    apiType_ = 43;
    // Only the current account's credentials and the keys are sent.
    ParameterDictionary p{{"username", accountEmail()}, {"password", accountPassword()}};
    addKeys(p);
    get("zelvan.member.findnear", p, nullptr);
}

}  // namespace zv::webclient
