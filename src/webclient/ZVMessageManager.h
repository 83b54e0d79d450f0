#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Date.h"
#include "webclient/ZVAPIAdapter.h"
#include "webclient/ZVParser.h"
#include "webclient/ZVXMLParser.h"
#include "webclient/ZelvanDelegate.h"

namespace zv::webclient {

// Statuses, comments and private messages for the message screens. Lists of the user's
// own statuses, mentions, comments to the user and the inbox are also kept in the current
// account. One request at a time; a new one abandons the one in flight. Main thread only.
class ZVMessageManager final : private ZVAPIRequestDelegate, private ZVXMLParserDelegate, private ZVParserDelegate {
public:
    ZVMessageManager();
    ~ZVMessageManager() override;
    ZVMessageManager(const ZVMessageManager&) = delete;
    ZVMessageManager& operator=(const ZVMessageManager&) = delete;

    ZelvanDelegate* delegate() const { return delegate_; }
    void setDelegate(ZelvanDelegate* delegate) { delegate_ = delegate; }
    bool isSucced() const { return isSucced_; }
    const ZelvanResult& result() const { return result_; }
    ZVAPIAdapter& adapter() { return adapter_; }

    void pullAllMessages(int page);
    void pullAllAToMe(int page);
    void pullAllMessagesForUser(const std::string& memberId, int page);
    void fetchOneMessage(const std::string& statusId);
    // `sessionStamp`: made once per composed message and reused on every retry of it, so the
    // service stores a message only once; empty sends none.
    void newMessage(const std::string& text, const std::string& sessionStamp = {});
    void destoryMessage(const std::string& statusId);
    void pullAllCommentByEntryId(const std::string& statusId, int page);
    void pullAllCommenToMe(int page);
    void pullAllCommentFromMe();
    void addCommentToMessage(const std::string& statusId, const std::string& content,
                             const std::string& sessionStamp = {});
    void pullAllPrimsgToMe(int page);
    void addPrimsg(const std::string& text, const std::string& userId, const std::string& sessionStamp);
    void deletePrimsg(const std::string& ids);
    void cancelRequest();

    // "yyyy-MM-dd HH:mm" in UTC; nothing when the text is not exactly that.
    static std::optional<platform::Date> NSStringDateToNSDate(const std::string& text);

    static data::ZVMessage messageFromItem(const ParsedItem& item, bool toSelf);
    static data::ZVComment commentFromItem(const ParsedItem& item);
    static data::ZVPriMsg primsgFromItem(const ParsedItem& item);

private:
    void zvAPIRequestDidFinish(const std::string& data) override;
    void zvAPIRequestrequestWithError(const platform::HttpError& error) override;
    void parseXMLDidFinish(ParsedList& list) override;
    void parseDidFinish(ZVParserResult& result) override;
    void reportFailure(const platform::HttpError* error);
    void convert(ParsedList& list);

    ZVAPIAdapter adapter_;
    std::unique_ptr<ZVXMLParser> xmlParser_;
    std::unique_ptr<ZVParser> zvParser_;
    ZelvanResult result_;
    bool isSucced_ = false;
    // Page 1 of own statuses or mentions replaces what the account stored of that list.
    bool firstPageAsked_ = false;
    ZelvanDelegate* delegate_ = nullptr;
};

}  // namespace zv::webclient
