/*
 * Runs the three people searches through the adapter, which calls back with the answer text. That
 * text is parsed from its "people" elements, and each parsed item becomes one ZVPeople in result_,
 * which the delegate then receives. A failed request goes straight to the delegate, while an
 * answer whose status is not ok still finishes, with an empty result.
 */
#include "webclient/ZVPeopleManager.h"

#include "webclient/AnswerStatus.h"
#include "webclient/ItemFields.h"

namespace zv::webclient {

ZVPeopleManager::ZVPeopleManager() {
    adapter_.setApiRequestDelegate(this);
    parser_.setParserDelegate(this);
}

// Stops the request and the parse first, then clears both delegate pointers, so neither helper
// keeps a pointer to this manager once it is gone.
ZVPeopleManager::~ZVPeopleManager() {
    adapter_.cancelRequest();
    parser_.cancelParse();
    adapter_.setApiRequestDelegate(nullptr);
    parser_.setParserDelegate(nullptr);
}

void ZVPeopleManager::findONLinePeopleByNickName(const std::string& nickname) {
    adapter_.findPeopleByNickName(nickname);
}

void ZVPeopleManager::findOnLinePeople() { adapter_.findOnLinePeople(); }

void ZVPeopleManager::findNearPeople() { adapter_.findNearPeople(); }

void ZVPeopleManager::zvAPIRequestDidFinish(const std::string& data) {
    parser_.setParseBeginString("people");
    parser_.parse(data);
}

void ZVPeopleManager::zvAPIRequestrequestWithError(const platform::HttpError& error) {
    if (delegate_) delegate_->zelvanActionDidFailWithResult(&error);
}

void ZVPeopleManager::parseXMLDidFinish(ParsedList& list) {
    // Emptied first so a failed search never shows the people found by the search before it.
    result_.clear();
    // Told apart from an empty answer, so the screen can say the search failed.
    isSucced_ = takeOkStatus(list);
    if (isSucced_) {
        for (const ParsedItem& item : list) result_.push_back(peopleFromItem(item));
    } else {
        adapter_.showErrorInfo();
    }
    if (delegate_) delegate_->zelvanActionDidFinishWithResult(result_);
}

ZVPeople ZVPeopleManager::peopleFromItem(const ParsedItem& item) {
    const ItemFields f(item);
    ZVPeople p;
    p.follower_num = f.text("follower_num");
    p.people_id = f.text("id");
    p.is_self_user = f.text("is_self_user");
    p.last_login = f.text("last_login");
    p.locationname = f.text("locationname");
    p.nick_name = f.text("nick_name");
    p.photo = f.text("photo");
    p.self_following_falg = f.text("self_following_flag");
    p.self_follower_flag = f.text("self_follower_flag");
    p.sex = f.text("sex");
    p.ta = f.text("ta");
    p.user_id = f.text("user_id");
    p.user_name = f.text("user_name");
    return p;
}

}  // namespace zv::webclient
