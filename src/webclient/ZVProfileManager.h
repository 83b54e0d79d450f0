#pragma once

#include <string>

#include "webclient/ParameterDictionary.h"
#include "webclient/ZVAPIAdapter.h"
#include "webclient/ZVXMLParser.h"
#include "webclient/ZelvanDelegate.h"

namespace zv::webclient {

// Profile and follow operations for a screen: own and other profiles, profile change,
// profile picture, device binding, follow and unfollow, follow lists and the follow check.
// One request at a time; a new one abandons the one in flight. Main thread only.
class ZVProfileManager final : private ZVAPIRequestDelegate, private ZVXMLParserDelegate {
public:
    ZVProfileManager();
    ~ZVProfileManager() override;
    ZVProfileManager(const ZVProfileManager&) = delete;
    ZVProfileManager& operator=(const ZVProfileManager&) = delete;

    ZelvanDelegate* delegate() const { return delegate_; }
    void setDelegate(ZelvanDelegate* delegate) { delegate_ = delegate; }
    bool isSucced() const { return isSucced_; }
    const ZelvanResult& result() const { return result_; }
    ZVAPIAdapter& adapter() { return adapter_; }

    void fetchSelfProfile();
    void fetchOtherProfileForUser(const std::string& user);
    void changeProfile(const ParameterDictionary& dictionary);
    void fetchProfileIcon(const std::string& url);
    void bindProduct();
    void addFollow(const std::string& memberId);
    void deleteFollow(const std::string& memberId);
    void getFollowingList(const std::string& memberName, int page);
    void getFollowerList(const std::string& memberName, int page);
    void judgeFollowing(const std::string& ids);
    void cancelRequest();

    // The record an answer item makes.
    static data::ZVProfile profileFromItem(const ParsedItem& item);
    static data::ZVFollow followFromItem(const ParsedItem& item);
    // What a change of the own profile sends: the sex as "1" for "男", "2" for "女", "0"
    // otherwise; the birthday's parts only for a real "yyyy-MM-dd" date; the weekly goal in
    // the unit the profile keeps it in (km for a distance goal), as the answer reads it back.
    static ParameterDictionary changeProfileParameters(const data::ZVProfile& profile);

private:
    void zvAPIRequestDidFinish(const std::string& data) override;
    void zvAPIRequestrequestWithError(const platform::HttpError& error) override;
    void parseXMLDidFinish(ParsedList& list) override;

    ZVAPIAdapter adapter_;
    ZVXMLParser parser_;
    ZelvanResult result_;
    bool isSucced_ = true;
    ZelvanDelegate* delegate_ = nullptr;
};

}  // namespace zv::webclient
