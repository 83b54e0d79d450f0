#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/HttpTransport.h"
#include "webclient/ParameterDictionary.h"
#include "webclient/ZVAPIRequestDelegate.h"

namespace zv::webclient {

// The one object through which the app talks to its web service. It carries one request
// at a time: starting another abandons the one in flight, and neither an abandoned
// request nor a released adapter ever calls back. Main thread only.
class ZVAPIAdapter final : private platform::HttpConnectionDelegate {
public:
    static constexpr const char* kApiKey = "K7mR2xQ4T";
    static constexpr const char* kApiSig = "Xb4LpQ8rTz2WmN6vHc1JdY7sFk3GaE9u";
    static constexpr const char* kBoundary = "14737809831466499882746641449";
    static constexpr const char* kApiPath = "/api/public?method=";

    explicit ZVAPIAdapter(platform::HttpTransport& transport = platform::HttpTransport::shared());
    ~ZVAPIAdapter() override;
    ZVAPIAdapter(const ZVAPIAdapter&) = delete;
    ZVAPIAdapter& operator=(const ZVAPIAdapter&) = delete;

    std::int32_t requestStatus() const { return requestStatus_; }
    void setRequestStatus(std::int32_t status) { requestStatus_ = status; }
    const std::string& path() const { return path_; }
    const std::string& postData() const { return postData_; }
    const std::string& returnData() const { return returnData_; }
    ZVAPIRequestDelegate* apiRequestDelegate() const { return apiRequestDelegate_; }
    void setApiRequestDelegate(ZVAPIRequestDelegate* delegate) { apiRequestDelegate_ = delegate; }
    std::int32_t apiType() const { return apiType_; }
    void setApiType(std::int32_t type) { apiType_ = type; }

    // The request machinery.
    void requestWithUrlString(const std::string& url);
    void requestURLWithPost(const std::string& url, const ParameterDictionary& dictionary);
    static std::string urlWithBaseUrl(const std::string& base, const ParameterDictionary& param);
    // "key=value" pairs joined by "&", every key and value percent-encoded (only the
    // unreserved characters of URIs stay as they are); empty for no parameters.
    static std::string makeParamtersString(const ParameterDictionary& dictionary);
    static std::string percentEncode(std::string_view text);
    // The URL with every password value replaced by "***", for the log.
    static std::string maskedForLog(const std::string& url);
    void loadImageData(const std::string& url);
    void cancelRequest();
    void showErrorInfo();
    void showAlerForError(const platform::HttpError& error);

    // The operations of the web service. Arguments named user and password are the
    // member's credentials; pages are decimal text.
    void zvAPIRegisterAccountOnZeelvanNet(const ParameterDictionary& dictionary);
    void zvAPISignInZelvanNet(const std::string& user, const std::string& password);
    void zvAPIBindToZelvanNet(const std::string& deviceId, const std::string& user, const std::string& passwd);
    void zvAPIFetchProfileFromZelvanNetByZelvanAccount(const std::string& user);
    void zvAPIFetchProfileFromZelvanNetDetail(const std::string& user, const std::string& password);
    void zvAPIFetchOtherProfileFromZelvanNetByZelvanAccount(const std::string& otherUser);
    void zvAPIChangeProfile(const ParameterDictionary& dictionary);
    void uploadData(const ParameterDictionary& dictionary, std::string data);

    void zvAPIAddFollowing(const std::string& memberId, const std::string& user, const std::string& password);
    void zvAPIDeleteFollowing(const std::string& memberId, const std::string& user, const std::string& password);
    void zvAPIShowFollowing(const std::string& memberName, const std::string& user, const std::string& password);
    void zvAPIShowFollowingByPage(const std::string& memberName, const std::string& page, const std::string& user,
                                  const std::string& password);
    void zvAPIDeleteFollower(const std::string& memberId, const std::string& user, const std::string& password);
    void zvAPIShowFollower(const std::string& memberName, const std::string& user, const std::string& password);
    void zvAPIShowFollowerByPage(const std::string& memberName, const std::string& page, const std::string& user,
                                 const std::string& password);
    void zvAPICheckFollow(const std::string& ids);

    // `sessionStamp` names one composed message: a repeat with the same stamp (a retry after
    // a lost answer) stores nothing new. Empty: no stamp is sent.
    void zvAPIAddNewMessage(const std::string& text, const std::string& user, const std::string& password,
                            const std::string& sessionStamp = {});
    void zvAPIDeleteMessage(const std::string& statusId, const std::string& user, const std::string& password);
    void zvAPIShowMessage(const std::string& isSelf, const std::string& user, const std::string& password,
                          const std::string& page);
    void zvAPIShowMessageAtMenberId(const std::string& memberId, const std::string& user, const std::string& password,
                                    const std::string& page);
    void zvAPIShowAtMessage(const std::string& userId, const std::string& user, const std::string& password,
                            const std::string& page);
    void zvAPIShowOneMessgae(const std::string& statusId, const std::string& user, const std::string& password);
    void zvAPIAddComment(const std::string& statusId, const std::string& content, const std::string& user,
                         const std::string& password, const std::string& sessionStamp = {});
    void zvAPIDeleteComment(const std::string& statusId, const std::string& commentId, const std::string& user,
                            const std::string& password);
    void zvAPIListMsgComment(const std::string& statusId, const std::string& user, const std::string& password);
    void zvAPIListMsgCommentByPage(const std::string& statusId, const std::string& page, const std::string& user,
                                   const std::string& password);
    void zvAPIListAllCommentToMeAll(const std::string& user, const std::string& password);
    void zvAPIListAllCommentToMeByPage(const std::string& page, const std::string& user, const std::string& password);
    void zvAPIListAllCommentFromMeAll(const std::string& user, const std::string& password);
    void zvAPIListAllCommentFromMeByPage(const std::string& page, const std::string& user,
                                         const std::string& password);

    void addPrimsg(const std::string& text, const std::string& userId, const std::string& sessionStamp);
    void inboxPrimsg(const std::string& page);
    void outboxPrimsg(const std::string& page);
    void delPrimsg(const std::string& ids);

    void findPeopleByNickName(const std::string& nickname);
    void findOnLinePeople();
    void findNearPeople();

    // The address of an operation: service, path, the method name and "&".
    static std::string operationBase(std::string_view method);

private:
    void connectionDidReceiveResponse(int status) override;
    void connectionDidReceiveData(std::string_view data) override;
    void connectionDidFinishLoading() override;
    void connectionDidFailWithError(const platform::HttpError& error) override;

    // GET (or the upload) of the operation with the parameters in the query.
    void get(std::string_view method, const ParameterDictionary& parameters, const char* logFormat);
    void start(platform::HttpRequest request);
    void removeUploadFile();

    platform::HttpTransport& transport_;
    std::int32_t requestStatus_ = 0;
    std::string path_;
    std::string postData_;
    std::string returnData_;
    ZVAPIRequestDelegate* apiRequestDelegate_ = nullptr;
    std::int32_t apiType_ = 0;
    std::unique_ptr<platform::HttpConnection> requestConnection_;
    bool isCancel_ = false;
    bool isStart_ = false;
};

}  // namespace zv::webclient
