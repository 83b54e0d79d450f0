/*
 * Turns the current account's message, comment and private-message actions into adapter requests,
 * and turns the answers into result_ for the delegate. Answers take one of three paths, chosen by
 * the adapter's apiType. Picture bytes go straight to the delegate. Status, private-message and
 * comment lists go to the reused XML parser, then convert, then parseXMLDidFinish. Type 18, 37 and
 * 40 answers report at once. Everything else goes to a ZVParser and reports through
 * parseDidFinish. All actions share one adapter, so starting one abandons the request in flight.
 */
#include "webclient/ZVMessageManager.h"

#include "data/ZVAccount.h"
#include "platform/LocalTime.h"
#include "platform/Log.h"
#include "webclient/AnswerStatus.h"
#include "webclient/ItemFields.h"

namespace zv::webclient {
namespace {

// Credentials are read from the current account at call time. With no signed-in account they are
// empty strings, and the request is still sent.
data::ZVAccount* account() { return data::zvCurrentAccount(); }
std::string accountEmail() { return account() ? account()->email() : std::string(); }
std::string accountPassword() { return account() ? account()->password() : std::string(); }

}  // namespace

ZVMessageManager::ZVMessageManager() { adapter_.setApiRequestDelegate(this); }

ZVMessageManager::~ZVMessageManager() {
    // Cancelling and detaching here comes before any member is destroyed, so neither the adapter
    // nor the parser calls back into this manager afterwards.
    adapter_.cancelRequest();
    adapter_.setApiRequestDelegate(nullptr);
    if (xmlParser_) xmlParser_->setParserDelegate(nullptr);
}

void ZVMessageManager::pullAllMessages(int page) {
    // convert reads this flag: for the types it stores, an answer to page 1 replaces the account's
    // saved messages, and later pages are added to them.
    firstPageAsked_ = page == 1;
    adapter_.zvAPIShowMessage("true", accountEmail(), accountPassword(), std::to_string(page));
}

void ZVMessageManager::pullAllAToMe(int page) {
    firstPageAsked_ = page == 1;
    // The member id sent is the account's own profile id, or empty with no account.
    adapter_.zvAPIShowAtMessage(account() ? account()->profile().id : std::string(), accountEmail(), accountPassword(),
                                std::to_string(page));
}

void ZVMessageManager::pullAllMessagesForUser(const std::string& memberId, int page) {
    // This call leaves firstPageAsked_ untouched, so the flag keeps whatever the last
    // pullAllMessages or pullAllAToMe set.
    adapter_.zvAPIShowMessageAtMenberId(memberId, accountEmail(), accountPassword(), std::to_string(page));
}

void ZVMessageManager::fetchOneMessage(const std::string& statusId) {
    adapter_.zvAPIShowOneMessgae(statusId, accountEmail(), accountPassword());
}

void ZVMessageManager::newMessage(const std::string& text, const std::string& sessionStamp) {
    adapter_.zvAPIAddNewMessage(text, accountEmail(), accountPassword(), sessionStamp);
}

void ZVMessageManager::destoryMessage(const std::string& statusId) {
    adapter_.zvAPIDeleteMessage(statusId, accountEmail(), accountPassword());
}

void ZVMessageManager::pullAllCommentByEntryId(const std::string& statusId, int page) {
    adapter_.zvAPIListMsgCommentByPage(statusId, std::to_string(page), accountEmail(), accountPassword());
}

void ZVMessageManager::pullAllCommenToMe(int page) {
    adapter_.zvAPIListAllCommentToMeByPage(std::to_string(page), accountEmail(), accountPassword());
}

// Asks for every comment at once, with no page.
void ZVMessageManager::pullAllCommentFromMe() { adapter_.zvAPIListAllCommentFromMeAll(accountEmail(), accountPassword()); }

void ZVMessageManager::addCommentToMessage(const std::string& statusId, const std::string& content,
                                           const std::string& sessionStamp) {
    adapter_.zvAPIAddComment(statusId, content, accountEmail(), accountPassword(), sessionStamp);
}

// No credentials are passed here; the adapter's private-message calls take only the page.
void ZVMessageManager::pullAllPrimsgToMe(int page) { adapter_.inboxPrimsg(std::to_string(page)); }

void ZVMessageManager::addPrimsg(const std::string& text, const std::string& userId, const std::string& sessionStamp) {
    adapter_.addPrimsg(text, userId, sessionStamp);
}

void ZVMessageManager::deletePrimsg(const std::string& ids) { adapter_.delPrimsg(ids); }

void ZVMessageManager::cancelRequest() {
    adapter_.cancelRequest();
    if (xmlParser_) xmlParser_->cancelParse();
}

std::optional<platform::Date> ZVMessageManager::NSStringDateToNSDate(const std::string& text) {
    // Expects the service's date text to stop at the minute.
    return platform::parseDate(text, "yyyy-MM-dd HH:mm", true);
}

void ZVMessageManager::zvAPIRequestDidFinish(const std::string& data) {
    // apiType is read from the adapter, so it names the request that just ended.
    const int type = adapter_.apiType();
    // Picture bytes never carry the service's "ok"; they are judged by whoever decodes them.
    if (type == 44) {
        if (delegate_) delegate_->zelvanActionDidFinishWithResult(data);
        return;
    }
    // A zero requestStatus means the adapter's success test failed. It is reported as a failure
    // with no HttpError, so the delegate gets null.
    if (adapter_.requestStatus() == 0) {
        reportFailure(nullptr);
        return;
    }
    // The parser is made once and reused. A parse still running from an earlier answer is
    // cancelled before the new one begins.
    if (!xmlParser_) {
        xmlParser_ = std::make_unique<ZVXMLParser>();
        xmlParser_->setParserDelegate(this);
    } else {
        xmlParser_->cancelParse();
    }
    switch (type) {
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
            // The begin string names the element that opens each item in the XML: status for 28 to
            // 32, msg for 38, and comment for 21 and 23.
            xmlParser_->setParseBeginString("status");
            xmlParser_->parse(data);
            return;
        case 38:
            xmlParser_->setParseBeginString("msg");
            xmlParser_->parse(data);
            return;
        case 21:
        case 23:
            xmlParser_->setParseBeginString("comment");
            xmlParser_->parse(data);
            return;
        case 18:
        case 37:
        case 40:
            // The answer says no more than the success test did; the screens go on with
            // the list they already have.
            isSucced_ = true;
            // result_ is not refreshed here, so the delegate receives whatever an earlier answer
            // left in it.
            if (delegate_) delegate_->zelvanActionDidFinishWithResult(result_);
            return;
        default:
            // All other types go to ZVParser with root "rsp", which answers through
            // parseDidFinish. The new parser replaces any earlier zvParser_.
            zvParser_ = ZVParser::parserWithData(data, this, type, "rsp");
    }
}

void ZVMessageManager::zvAPIRequestrequestWithError(const platform::HttpError& error) { reportFailure(&error); }

void ZVMessageManager::reportFailure(const platform::HttpError* error) {
    // The flag is cleared before the delegate hears, so the delegate reads the failure state.
    isSucced_ = false;
    if (delegate_) delegate_->zelvanActionDidFailWithResult(error);
}

void ZVMessageManager::parseXMLDidFinish(ParsedList& list) {
    platform::logf("%s", __func__);
    // convert fills result_ even when the ok test fails, so the delegate gets a finish call either
    // way. In the failed case it holds an empty message list.
    convert(list);
    if (delegate_) delegate_->zelvanActionDidFinishWithResult(result_);
}

void ZVMessageManager::convert(ParsedList& list) {
    const int type = adapter_.apiType();
    // When takeOkStatus rejects the list, showErrorInfo runs and the result is an empty message
    // vector, whatever the type.
    if (!takeOkStatus(list)) {
        adapter_.showErrorInfo();
        result_ = std::vector<data::ZVMessage>{};
        return;
    }
    switch (type) {
        case 28:
        case 29:
        case 30:
        case 31:
        case 32: {
            std::vector<data::ZVMessage> messages;
            // Only type 30 marks its messages as addressed to the member (msg_to_self).
            for (const ParsedItem& item : list) messages.push_back(messageFromItem(item, type == 30));
            // Only types 29 and 30 are stored, and only with a signed-in account. Page 1 replaces
            // the stored list, passing whether it is the to-self list; later pages are added.
            if ((type == 29 || type == 30) && account()) {
                if (firstPageAsked_) {
                    account()->replaceMessages(messages, type == 30);
                } else {
                    account()->saveMessage(messages);
                }
            }
            result_ = std::move(messages);
            return;
        }
        case 38: {
            std::vector<data::ZVPriMsg> primsgs;
            for (const ParsedItem& item : list) primsgs.push_back(primsgFromItem(item));
            // Private messages are saved whenever an account is signed in, whatever the page.
            if (account()) account()->savePrimsg(primsgs);
            result_ = std::move(primsgs);
            return;
        }
        case 21:
        case 23: {
            std::vector<data::ZVComment> comments;
            for (const ParsedItem& item : list) comments.push_back(commentFromItem(item));
            // Of the two comment lists, only type 23 is saved to the account.
            if (type == 23 && account()) account()->saveComment(comments);
            result_ = std::move(comments);
            return;
        }
        default:
            // Any other type keeps no list, and the result is an empty message vector.
            result_ = std::vector<data::ZVMessage>{};
    }
}

void ZVMessageManager::parseDidFinish(ZVParserResult& result) {
    // ZVParser gives either one item or a list, and result_ takes whichever the result holds.
    if (auto* item = std::get_if<ParsedItem>(&result)) {
        result_ = *item;
    } else {
        result_ = std::get<ParsedList>(result);
    }
    // Here success is set without the ok test that convert applies to XML lists.
    isSucced_ = true;
    if (delegate_) delegate_->zelvanActionDidFinishWithResult(result_);
}

// Each field is read by name from the item. Every new message starts unread, and msg_to_self comes
// from the caller.
data::ZVMessage ZVMessageManager::messageFromItem(const ParsedItem& item, bool toSelf) {
    const ItemFields f(item);
    data::ZVMessage m;
    m.msg_app_name = f.text("app_name");
    m.msg_app_url = f.text("app_url");
    // comments_count is the only field read as a number; all others stay text.
    m.msg_comments_count = f.integer("comments_count");
    m.msg_content = f.text("content");
    m.msg_create_time = f.text("create_time");
    m.msg_delete_flag = f.text("delete_flag");
    m.msg_id = f.text("id");
    m.msg_img_id = f.text("img_id");
    m.msg_img_src_s = f.text("img_src_s");
    m.msg_nick_name = f.text("nick_name");
    m.msg_photo = f.text("photo");
    m.msg_user_name = f.text("user_name");
    m.msg_isread = 0;
    m.msg_to_self = toSelf;
    return m;
}

data::ZVComment ZVMessageManager::commentFromItem(const ParsedItem& item) {
    const ItemFields f(item);
    data::ZVComment c;
    c.content = f.text("content");
    c.create_time = f.text("create_time");
    c.delete_flag = f.text("delete_flag");
    c.entry_id = f.text("entry_id");
    // The item's "id" goes into user_id here, whereas messageFromItem stores it as the message id.
    c.user_id = f.text("id");
    c.nick_name = f.text("nick_name");
    c.photo = f.text("photo");
    c.user_name = f.text("user_name");
    return c;
}

data::ZVPriMsg ZVMessageManager::primsgFromItem(const ParsedItem& item) {
    const ItemFields f(item);
    data::ZVPriMsg p;
    p.p_id = f.text("id");
    p.nickname = f.text("nickname");
    p.postby = f.text("postby");
    p.pubtime = f.text("pubtime");
    // replay_count stays text, unlike the message's comments_count.
    p.replay_count = f.text("replay_count");
    p.text = f.text("text");
    p.url = f.text("url");
    p.username = f.text("username");
    p.icon = f.text("icon");
    return p;
}

}  // namespace zv::webclient
