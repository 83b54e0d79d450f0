#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/ADByDay.h"
#include "data/ADByMins.h"
#include "data/ManagedObject.h"
#include "data/Predicate.h"
#include "data/ZVComment.h"
#include "data/ZVFollow.h"
#include "data/ZVMessage.h"
#include "data/ZVPriMsg.h"
#include "data/ZVProfile.h"

namespace zv::data {

class ZVDataModel;

// The user of this device as the rest of the system sees it: credentials, guest flag,
// the current profile and its stored copy, today's and this week's stored activity totals,
// and the caches through which stored social records are found again without a query.
// An account made without a store keeps everything in memory only.
class ZVAccount {
public:
    using ObjectCache = std::unordered_map<std::string, ManagedObject*>;

    ZVAccount();
    explicit ZVAccount(ZVDataModel& store);
    ~ZVAccount();
    ZVAccount(const ZVAccount&) = delete;
    ZVAccount& operator=(const ZVAccount&) = delete;

    const std::string& email() const { return email_; }
    void setEmail(std::string email) { email_ = std::move(email); }
    const std::string& password() const { return password_; }
    void setPassword(std::string password) { password_ = std::move(password); }
    void setEmail(std::string email, std::string password);
    bool isGuest() const { return isGuest_; }
    void setIsGuestValue(bool guest) { isGuest_ = guest; }
    ZVProfile& profile() { return *profile_; }
    const ZVProfile& profile() const { return *profile_; }
    // Nothing also once the store has been deleted under the account.
    ManagedObject* profileMO() const;

    void fetchProfile();
    void saveProfile(const ZVProfile& profile);
    // Stores a profile the service answered for this account's member, keeping what only
    // this device knows: the sign-in e-mail and password, the last upload time and the
    // fields the service never sends. An answer that is not the member's full profile
    // (no user name or id, or another member's) is refused: false, nothing changes.
    bool saveServiceProfile(const ZVProfile& answer);

    // Activity data. The sums and lists below read only the records they need, through the
    // store's index on time; adbymins() reads every stored record of the profile.
    const std::vector<ManagedObject*>& adbymins() const;
    std::int64_t filterAdByMins(const Predicate& predicate, std::string_view attribute) const;
    std::int64_t currentDayData(std::string_view attribute) const;
    std::int64_t currentWeekData(std::string_view attribute) const;
    void resetCurrentDaySportData();
    void resetCurrentWeekSportData();
    std::vector<ADByMins> adByMinsAtDate(Date date) const;
    std::vector<ADByMins> filterCurrentAdmins() const;
    static ADByDay sumaryAdMins(const std::vector<ADByMins>& records);
    std::optional<std::vector<ADByDay>> filterLastAdminsByDay(int n) const;
    void saveAdByMins(const ADByMins& record);
    // The stored values of the named attributes; nothing when no name is given.
    static std::optional<ValueDictionary> filterManageObject(const ManagedObject& object,
                                                             const std::vector<std::string>& keys);
    template <class Record>
    static void setNSObjectValues(Record& record, const ManagedObject& object);

    // Social caches.
    void fillCache();
    static void setCache(const std::vector<ManagedObject*>& objects, ObjectCache& cache, std::string_view key);
    std::vector<ZVMessage> messages() const;
    std::vector<ZVMessage> myMessages() const;
    std::vector<ZVComment> comments() const;
    std::vector<ZVPriMsg> primsgs() const;
    std::vector<ZVFollow> follows() const;
    void saveMessage(const std::vector<ZVMessage>& list);
    void saveComment(const std::vector<ZVComment>& list);
    void savePrimsg(const std::vector<ZVPriMsg>& list);
    void saveFollow(const std::vector<ZVFollow>& list);
    std::optional<ZVFollow> getFollowById(const std::optional<std::string>& memberId) const;
    void removeFollowById(const std::string& memberId);
    // Takes one private message out of the store (deleted on the service).
    void removePrimsgById(const std::string& pId);
    // Page 1 of own statuses (`toSelf` false) or of mentions (`toSelf` true): the stored list
    // of that kind becomes the page, so statuses deleted meanwhile leave the store, and the
    // other kind stays.
    void replaceMessages(const std::vector<ZVMessage>& firstPage, bool toSelf);
    void removeAllMessages();
    void removeAllComments();
    void removeAllPrimsgs();
    void removeAllFollows();
    void removeAllMO(std::string_view relationship, ObjectCache& cache);
    void clearCacheData();

    // Today's stored totals (steps, dm, 0.1 kcal) and this week's before today.
    std::int32_t currentDayStepCount = 0;
    std::int32_t currentDayDistance = 0;
    std::int32_t currentDayCalorie = 0;
    std::int32_t currentWeekStepCount = 0;
    std::int32_t currentWeekDistance = 0;
    std::int32_t currentWeekCalorie = 0;

    ObjectCache cacheMessages, cacheComments, cachePrimsgs, cacheFollows, cacheAdBymins;
    std::map<std::string, ZVFollow> cacheGuesterFollows;

private:
    struct SportSums {
        std::int64_t steps = 0;
        std::int64_t distance = 0;
        std::int64_t calorie = 0;
    };
    Predicate dayWindow() const;
    Predicate weekWindow() const;
    SportSums sportSums(const Predicate& window) const;
    template <class Record>
    std::vector<Record> recordsOf(std::string_view relationship, const Predicate* predicate) const;
    template <class Record>
    void upsert(const Record& record, std::string_view entity, const std::string& key, ObjectCache& cache);
    template <class Record>
    void saveList(const std::vector<Record>& list, std::string_view entity,
                  std::optional<std::string> Record::*key, ObjectCache& cache);
    // False once the store was deleted; then the account has let go of every stored object.
    bool storeIsLive();
    // Lets go of the stored profile and every cached stored object.
    void forgetStoredObjects();
    std::vector<ManagedObject*> adbyminsMatching(const Predicate& predicate) const;
    // The stored record of that instant, or a new one linked to the profile.
    ManagedObject& adByMinsObject(Date caseDate);
    // The stored object under the key, or a new one linked to the profile. The store is live.
    ManagedObject& cachedOrNew(std::string_view entity, const std::string& key, ObjectCache& cache);
    static void copyInto(ManagedObject& object, const ValueDictionary& fields);
    void commit();

    ZVDataModel* store_ = nullptr;
    std::string email_;
    std::string password_;
    bool isGuest_ = false;
    std::unique_ptr<ZVProfile> profile_;
    ManagedObject* profileMO_ = nullptr;
};

template <class Record>
void ZVAccount::setNSObjectValues(Record& record, const ManagedObject& object) {
    std::vector<std::string> keys;
    for (const auto& [name, value] : record.properties_aps()) keys.push_back(name);
    if (auto values = filterManageObject(object, keys)) {
        for (const auto& [name, value] : *values) record.setValue(name, value);
    }
}

// The process-wide current account; empty until the application has created one.
ZVAccount* zvCurrentAccount();
void setZvCurrentAccount(ZVAccount* account);

// Reads through the current account: 0 when there is no account.
namespace current {
std::int32_t currentDayStepCount();
std::int32_t currentDayDistance();
std::int32_t currentDayCalorie();
std::int32_t weightP();
std::int32_t walkLengthP();
std::int32_t runLengthP();
std::int32_t mode();
}  // namespace current

}  // namespace zv::data
