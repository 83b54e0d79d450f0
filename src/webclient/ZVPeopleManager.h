#pragma once

#include <string>
#include <vector>

#include "webclient/ZVAPIAdapter.h"
#include "webclient/ZVPeople.h"
#include "webclient/ZVXMLParser.h"
#include "webclient/ZelvanDelegate.h"

namespace zv::webclient {

// The three people searches: by nickname, people online, people nearby. One search at a
// time; a new one abandons the one in flight. Main thread only.
class ZVPeopleManager final : private ZVAPIRequestDelegate, private ZVXMLParserDelegate {
public:
    ZVPeopleManager();
    ~ZVPeopleManager() override;
    ZVPeopleManager(const ZVPeopleManager&) = delete;
    ZVPeopleManager& operator=(const ZVPeopleManager&) = delete;

    ZelvanDelegate* delegate() const { return delegate_; }
    void setDelegate(ZelvanDelegate* delegate) { delegate_ = delegate; }
    const std::vector<ZVPeople>& result() const { return result_; }
    bool isSucced() const { return isSucced_; }

    void findONLinePeopleByNickName(const std::string& nickname);
    void findOnLinePeople();
    void findNearPeople();

    static ZVPeople peopleFromItem(const ParsedItem& item);

private:
    void zvAPIRequestDidFinish(const std::string& data) override;
    void zvAPIRequestrequestWithError(const platform::HttpError& error) override;
    void parseXMLDidFinish(ParsedList& list) override;

    std::vector<ZVPeople> result_;
    bool isSucced_ = false;
    ZVAPIAdapter adapter_;
    ZelvanDelegate* delegate_ = nullptr;
    ZVXMLParser parser_;
};

}  // namespace zv::webclient
