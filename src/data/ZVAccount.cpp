/*
 * Keeps the signed-in member's credentials and profile in memory and ties them to the store's
 * profile object and the records linked to it. fetchProfile loads the stored profile, recomputes
 * today's and this week's activity totals and fills the key-to-object caches. The save methods
 * write records through those caches, creating objects linked to the profile when a key is new,
 * and then commit; the remove methods delete stored objects together with their cache entries.
 * Every write first passes storeIsLive, which drops all stored pointers once the store's context
 * is gone. Guests keep the profile and follows in memory only, and a process-wide pointer names
 * the current account.
 */
#include "data/ZVAccount.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <unordered_set>

#include "data/RecordOrder.h"
#include "data/Util.h"
#include "data/ZVDataModel.h"
#include "platform/LocalTime.h"
#include "platform/RunLoop.h"

namespace zv::data {
namespace {

// Both windows take two dates. The day window includes its end; the week window excludes it, so a
// record stamped exactly at the instant where today's window starts counts in the day total only.
constexpr std::string_view kDayCondition = "(caseDate >= %@) AND (caseDate <= %@)";
constexpr std::string_view kWeekCondition = "(caseDate >= %@) AND (caseDate < %@)";

// A function-local static, initialised on first use; returning a reference lets
// setZvCurrentAccount assign through it. The pointer does not own the account.
ZVAccount*& currentSlot() {
    static ZVAccount* account = nullptr;
    return account;
}

// A shared empty list, so adbymins() can return a const reference even when there is no profile
// without the reference dangling.
const std::vector<ManagedObject*>& noObjects() {
    static const std::vector<ManagedObject*> none;
    return none;
}

std::int32_t narrow(std::int64_t sum) { return static_cast<std::int32_t>(sum); }

}  // namespace

// Without a store, store_ stays null and storeIsLive is false, so every store step is skipped.
// profile_ is never null, which profile() relies on.
ZVAccount::ZVAccount() : profile_(std::make_unique<ZVProfile>()) {}

// Delegates first so that profile_ exists before store_ is set.
ZVAccount::ZVAccount(ZVDataModel& store) : ZVAccount() { store_ = &store; }

// Only lets go of pointers and memory values; nothing in the store is deleted.
ZVAccount::~ZVAccount() { clearCacheData(); }

// Keeps the profile's copy of the credentials in step; the one-argument setters in the header
// change only the account's fields.
void ZVAccount::setEmail(std::string email, std::string password) {
    email_ = std::move(email);
    password_ = std::move(password);
    profile_->email = email_;
    profile_->password = password_;
}

// A context exists from open until the store's deleteData resets it, so this turns false after
// sign-out even while store_ still points at the data model.
bool ZVAccount::storeIsLive() {
    if (store_ && store_->managedObjectContext()) return true;
    // Sign-out may delete the store before it releases the account: its objects are gone.
    forgetStoredObjects();
    return false;
}

void ZVAccount::forgetStoredObjects() {
    profileMO_ = nullptr;
    cacheMessages.clear();
    cacheComments.clear();
    cachePrimsgs.clear();
    cacheFollows.clear();
    cacheAdBymins.clear();
}

// Being const it cannot clear profileMO_, so it hides the pointer instead of forgetting it.
ManagedObject* ZVAccount::profileMO() const {
    return store_ && store_->managedObjectContext() ? profileMO_ : nullptr;
}

// The order matters: profileMO_ must be set before the totals are computed, because sportSums
// queries through profileMO(). The credentials are taken from the stored profile only after
// setNSObjectValues has filled it, and fillCache needs profileMO_. An empty store changes nothing,
// including the guest flag.
void ZVAccount::fetchProfile() {
    if (!storeIsLive()) return;
    const std::vector<ManagedObject*> stored = store_->fetchProfile();
    if (stored.empty()) return;
    isGuest_ = false;
    profileMO_ = stored.front();
    // Only names that both the profile record lists and the stored entity has as attributes are
    // copied.
    setNSObjectValues(*profile_, *profileMO_);
    resetCurrentDaySportData();
    resetCurrentWeekSportData();
    setEmail(profile_->email, profile_->password);
    fillCache();
}

// The password always comes from the account, never from the argument; the e-mail comes from the
// argument. Guests and a dead store keep the new profile in memory only.
void ZVAccount::saveProfile(const ZVProfile& profile) {
    profile_ = std::make_unique<ZVProfile>(profile);
    profile_->password = password_;
    email_ = profile_->email;
    if (isGuest_ || !storeIsLive()) return;
    if (!profileMO_) {
        const std::vector<ManagedObject*> stored = store_->fetchProfile();
        // If no profile object is stored, a new one is inserted. It is null only without a
        // context, which storeIsLive has already ruled out.
        profileMO_ = stored.empty() ? store_->createManagedObjectByName(EntityModel::kProfileEntity) : stored.front();
    }
    // copyInto skips fields that are nothing, so such a field keeps the value already stored.
    copyInto(*profileMO_, profile_->properties_aps());
    commit();
}

// Example: current username "ann" and answer "bob" gives false. When the current username or id is
// still empty, as before the first sign-in, any complete answer is taken.
bool ZVAccount::saveServiceProfile(const ZVProfile& answer) {
    const ZVProfile& current = *profile_;
    if (answer.username.empty() || answer.id.empty()) return false;
    if (!current.username.empty() && answer.username != current.username) return false;
    if (!current.id.empty() && answer.id != current.id) return false;
    ZVProfile merged = answer;
    // The sign-in e-mail wins; the service's e-mail is used only when the account has none.
    merged.email = email_.empty() ? answer.email : email_;
    merged.isBand = current.isBand;
    merged.mode = current.mode;
    merged.ageP = current.ageP;
    merged.sport_upload_date = current.sport_upload_date;
    // saveProfile then puts password_ back into the stored copy.
    saveProfile(merged);
    return true;
}

// A reference into the profile object's relationship; it is valid only while that object lives.
const std::vector<ManagedObject*>& ZVAccount::adbymins() const {
    const ManagedObject* profile = profileMO();
    return profile ? profile->toMany("adbymins") : noObjects();
}

std::vector<ManagedObject*> ZVAccount::adbyminsMatching(const Predicate& predicate) const {
    const ManagedObject* profile = profileMO();
    // The query is limited to this profile's records, through the store's profile-and-time index.
    return profile ? store_->fectchArrayFromEntity("ADByMins", predicate, *profile) : std::vector<ManagedObject*>();
}

std::int64_t ZVAccount::filterAdByMins(const Predicate& predicate, std::string_view attribute) const {
    std::int64_t sum = 0;
    for (const ManagedObject* object : adbyminsMatching(predicate)) sum += object->value(attribute).toInt();
    return sum;
}

// Runs from Util::currentDateTime() to the run loop's clock, with both ends included.
Predicate ZVAccount::dayWindow() const {
    return Predicate(kDayCondition, {Util::currentDateTime(), platform::RunLoop::currentTime()});
}

Predicate ZVAccount::weekWindow() const {
    const int w = Util::weekDay();
    // Worked values: w = 1 gives k = 6, w = 2 gives 0 and w = 5 gives 3.
    const int k = w == 1 ? 6 : w - 2;  // days since Monday
    const Date today = Util::currentDateTime();
    // Back with the calendar, not by 24-hour steps, which miss midnight across a short or long day.
    const platform::LocalFields f = platform::breakDown(today);
    // The day field can be 0 or less, for example the 2nd with k = 4 gives -2; it is handed to
    // composeLocal as it is.
    return Predicate(kWeekCondition, {platform::composeLocal(f.year, f.month, f.day - k), today});
}

std::int64_t ZVAccount::currentDayData(std::string_view attribute) const {
    return filterAdByMins(dayWindow(), attribute);
}

std::int64_t ZVAccount::currentWeekData(std::string_view attribute) const {
    return filterAdByMins(weekWindow(), attribute);
}

// One query yields all three sums, where three calls of filterAdByMins would run three queries.
ZVAccount::SportSums ZVAccount::sportSums(const Predicate& window) const {
    SportSums sums;
    for (const ManagedObject* object : adbyminsMatching(window)) {
        sums.steps += object->value("aMinsStepsCounts").toInt();
        sums.distance += object->value("aMinsDistance").toInt();
        sums.calorie += object->value("aMinsCalorie").toInt();
    }
    return sums;
}

// The totals change only when this runs, for example from fetchProfile. saveAdByMins does not
// update them.
void ZVAccount::resetCurrentDaySportData() {
    const SportSums day = sportSums(dayWindow());
    currentDayCalorie = narrow(day.calorie);
    currentDayDistance = narrow(day.distance);
    currentDayStepCount = narrow(day.steps);
}

void ZVAccount::resetCurrentWeekSportData() {
    const SportSums week = sportSums(weekWindow());
    currentWeekCalorie = narrow(week.calorie);
    currentWeekDistance = narrow(week.distance);
    currentWeekStepCount = narrow(week.steps);
}

// The day's window, ends included, copied into plain records. The stable sort keeps the query
// order among records with equal timestamps.
std::vector<ADByMins> ZVAccount::adByMinsAtDate(Date date) const {
    const Predicate window(kDayCondition, {Util::dateTimeFrom(date), Util::dateTimeTo(date)});
    std::vector<ADByMins> records;
    for (const ManagedObject* object : adbyminsMatching(window)) {
        ADByMins record;
        setNSObjectValues(record, *object);
        records.push_back(record);
    }
    std::stable_sort(records.begin(), records.end(), compareAdByMinsByTimestamp);
    return records;
}

std::vector<ADByMins> ZVAccount::filterCurrentAdmins() const {
    return adByMinsAtDate(platform::RunLoop::currentTime());
}

// An empty list gives a default ADByDay.
ADByDay ZVAccount::sumaryAdMins(const std::vector<ADByMins>& records) {
    ADByDay day;
    for (const ADByMins& r : records) {
        day.calorie += r.aMinsCalorie;
        day.distance += r.aMinsDistance;
        day.stepsCounts += r.aMinsStepsCounts;
    }
    return day;
}

// With n of 1 or less the result is nothing. Worked example: n = 3 walks k = 2, 1, 0, so the list
// runs oldest first and ends with today. Each caseDate carries the current time of day on its
// date.
std::optional<std::vector<ADByDay>> ZVAccount::filterLastAdminsByDay(int n) const {
    if (n - 1 <= 0) return std::nullopt;
    const Date now = platform::RunLoop::currentTime();
    const platform::LocalFields f = platform::breakDown(now);
    std::vector<ADByDay> days;
    for (int k = n - 1; k >= 0; --k) {
        // Days step with the calendar: across a 23- or 25-hour day, k × 24 hours back can
        // land on the wrong day, so one day would come twice and another not at all.
        const Date d = platform::composeLocal(f.year, f.month, f.day - k, f.hour, f.minute, f.second, f.millisecond);
        // One store query per day.
        ADByDay summary = sumaryAdMins(adByMinsAtDate(d));
        summary.caseDate = d;
        days.push_back(summary);
    }
    return days;
}

// Overwrites the stored record of that exact instant or creates one. Fields that are nothing keep
// their stored values.
void ZVAccount::saveAdByMins(const ADByMins& record) {
    if (!storeIsLive()) return;
    copyInto(adByMinsObject(record.caseDate), record.properties_aps());
    commit();
}

ManagedObject& ZVAccount::adByMinsObject(Date caseDate) {
    // The key is the text of the instant, and that text can repeat, so a cache hit is still
    // checked against the exact stored instant below.
    const std::string key = Util::NSDateToNSString(caseDate);
    ManagedObject* stored = nullptr;
    // A cache miss falls back to a query for that instant, which needs a loaded profile.
    if (const auto cached = cacheAdBymins.find(key); cached != cacheAdBymins.end()) {
        stored = cached->second;
    } else if (profileMO_) {
        // The cache holds only the records this process touched: the rest are found by time.
        const auto found = adbyminsMatching(Predicate("caseDate == %@", {caseDate}));
        if (!found.empty()) stored = found.front();
    }
    // When the clocks go back, an hour's texts come round again for other instants: those
    // are new records, never a replacement of the first hour's.
    if (stored && stored->value("caseDate") == Value(caseDate)) {
        // The matching stored object becomes the cache entry, so the next save of this instant
        // needs no query.
        cacheAdBymins[key] = stored;
        return *stored;
    }
    // The new object replaces whatever the cache held under this key.
    ManagedObject& created = *store_->createManagedObjectByName("ADByMins");
    created.setProfile(profileMO_);
    cacheAdBymins[key] = &created;
    return created;
}

// The same key always returns the same object, so a second record with that key overwrites the
// first one's fields.
ManagedObject& ZVAccount::cachedOrNew(std::string_view entity, const std::string& key, ObjectCache& cache) {
    if (auto found = cache.find(key); found != cache.end()) return *found->second;
    ManagedObject& created = *store_->createManagedObjectByName(entity);
    created.setProfile(profileMO_);
    cache.emplace(key, &created);
    return created;
}

// Only names that are attributes of the object's entity are read. No names gives nothing; names
// that all miss give an empty dictionary.
std::optional<ValueDictionary> ZVAccount::filterManageObject(const ManagedObject& object,
                                                             const std::vector<std::string>& keys) {
    if (keys.empty()) return std::nullopt;
    ValueDictionary values;
    for (const std::string& key : keys) {
        // Relationships are never copied into a plain record.
        if (key == "profile" || key == "follows" || key == "messages") continue;
        if (object.entity().attributeIndex(key)) values.emplace(key, object.value(key));
    }
    return values;
}

// A value that is nothing is skipped, so a record cannot clear a stored field through this.
void ZVAccount::copyInto(ManagedObject& object, const ValueDictionary& fields) {
    for (const auto& [name, value] : fields) {
        if (!value.isNothing()) object.setValue(name, value);
    }
}

// The store's saveContext logs a failure instead of throwing, so callers never see it.
void ZVAccount::commit() {
    if (storeIsLive()) store_->saveContext();
}

// Entries are added to what the caches already hold. The guest follow map is filled too, so
// getFollowById answers from memory.
void ZVAccount::fillCache() {
    if (!profileMO_) return;
    setCache(profileMO_->toMany("messages"), cacheMessages, "msg_id");
    setCache(profileMO_->toMany("follows"), cacheFollows, "f_user_id");
    setCache(profileMO_->toMany("primsgs"), cachePrimsgs, "p_id");
    setCache(profileMO_->toMany("comments"), cacheComments, "user_id");
    for (const ZVFollow& follow : follows()) {
        if (follow.f_user_id) cacheGuesterFollows[*follow.f_user_id] = follow;
    }
}

// Keys are the text of the named field. Objects that share a key leave the last one in the cache.
void ZVAccount::setCache(const std::vector<ManagedObject*>& objects, ObjectCache& cache, std::string_view key) {
    cache.reserve(cache.size() + objects.size());
    for (ManagedObject* object : objects) {
        cache[object->value(key).toText()] = object;
    }
}

// The predicate is tested in memory on each object of the relationship, not run as a store query.
template <class Record>
std::vector<Record> ZVAccount::recordsOf(std::string_view relationship, const Predicate* predicate) const {
    std::vector<Record> records;
    const ManagedObject* profile = profileMO();
    if (!profile) return records;
    for (const ManagedObject* object : profile->toMany(relationship)) {
        if (predicate && !predicate->evaluate(*object)) continue;
        Record record;
        setNSObjectValues(record, *object);
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<ZVMessage> ZVAccount::messages() const {
    auto list = recordsOf<ZVMessage>("messages", nullptr);
    std::stable_sort(list.begin(), list.end(), compareMessageByTimestamp);
    return list;
}

std::vector<ZVMessage> ZVAccount::myMessages() const {
    const Predicate toSelf("(msg_to_self == %@)", {true});
    auto list = recordsOf<ZVMessage>("messages", &toSelf);
    std::stable_sort(list.begin(), list.end(), compareMessageByTimestamp);
    return list;
}

std::vector<ZVComment> ZVAccount::comments() const {
    auto list = recordsOf<ZVComment>("comments", nullptr);
    std::stable_sort(list.begin(), list.end(), compareCommentByTimestamp);
    return list;
}

std::vector<ZVPriMsg> ZVAccount::primsgs() const {
    auto list = recordsOf<ZVPriMsg>("primsgs", nullptr);
    std::stable_sort(list.begin(), list.end(), comparePrimsgByTimestamp);
    return list;
}

// Unsorted, in the relationship's order.
std::vector<ZVFollow> ZVAccount::follows() const { return recordsOf<ZVFollow>("follows", nullptr); }

template <class Record>
void ZVAccount::upsert(const Record& record, std::string_view entity, const std::string& key, ObjectCache& cache) {
    copyInto(cachedOrNew(entity, key, cache), record.properties_aps());
}

// Guests and a dead store save nothing. The whole list gets a single commit, which runs even when
// the list is empty.
template <class Record>
void ZVAccount::saveList(const std::vector<Record>& list, std::string_view entity,
                         std::optional<std::string> Record::*key, ObjectCache& cache) {
    if (isGuest_ || !storeIsLive()) return;
    for (const Record& record : list) {
        // A record without its key could never be found again; the service always sends it.
        if (record.*key) upsert(record, entity, *(record.*key), cache);
    }
    commit();
}

void ZVAccount::saveMessage(const std::vector<ZVMessage>& list) {
    saveList(list, "ZVMessage", &ZVMessage::msg_id, cacheMessages);
}

// Example: 5 own statuses and 3 mentions are stored; toSelf false with a 4-entry page deletes the
// 5, keeps the 3 and stores the 4. The deletions are committed by saveMessage's commit, even when
// the page is empty.
void ZVAccount::replaceMessages(const std::vector<ZVMessage>& firstPage, bool toSelf) {
    if (isGuest_ || !storeIsLive()) return;
    if (profileMO_) {
        const Predicate sameKind("(msg_to_self == %@)", {toSelf});
        std::unordered_set<const ManagedObject*> dropped;
        // Deleting shrinks the set being walked: walk a copy.
        const std::vector<ManagedObject*> objects = profileMO_->toMany("messages");
        for (ManagedObject* object : objects) {
            if (!sameKind.evaluate(*object)) continue;
            dropped.insert(object);
            store_->managedObjectContext()->deleteObject(*object);
        }
        // The cache is keyed by msg_id, while the set holds objects, so entries are matched by
        // pointer. Without this, saveMessage would reuse deleted objects.
        std::erase_if(cacheMessages, [&](const auto& entry) { return dropped.count(entry.second) > 0; });
    }
    saveMessage(firstPage);
}

void ZVAccount::saveComment(const std::vector<ZVComment>& list) {
    // Keyed by the commenting user, so comments of the same user land on one stored object.
    saveList(list, "ZVComment", &ZVComment::user_id, cacheComments);
}

void ZVAccount::savePrimsg(const std::vector<ZVPriMsg>& list) {
    saveList(list, "ZVPriMsg", &ZVPriMsg::p_id, cachePrimsgs);
}

// The memory map is updated for guests too; only the store write depends on being a non-guest with
// a live store.
void ZVAccount::saveFollow(const std::vector<ZVFollow>& list) {
    const bool stored = !isGuest_ && storeIsLive();
    for (const ZVFollow& follow : list) {
        if (!follow.f_user_id) continue;
        cacheGuesterFollows[*follow.f_user_id] = follow;
        if (stored) upsert(follow, "ZVFollow", *follow.f_user_id, cacheFollows);
    }
    if (stored) commit();
}

// Answers from the memory map only and returns a copy.
std::optional<ZVFollow> ZVAccount::getFollowById(const std::optional<std::string>& memberId) const {
    if (!memberId) return std::nullopt;
    auto it = cacheGuesterFollows.find(*memberId);
    if (it == cacheGuesterFollows.end()) return std::nullopt;
    return it->second;
}

// The memory entry goes first, so guests lose it as well. The stored object is found only through
// the cache, which fillCache and saveFollow fill.
void ZVAccount::removeFollowById(const std::string& memberId) {
    cacheGuesterFollows.erase(memberId);
    if (isGuest_ || !storeIsLive()) return;
    auto it = cacheFollows.find(memberId);
    if (it == cacheFollows.end()) return;
    ManagedObject* object = it->second;
    cacheFollows.erase(it);
    store_->managedObjectContext()->deleteObject(*object);
    commit();
}

// Found only through the cache; a private message that was never cached stays stored.
void ZVAccount::removePrimsgById(const std::string& pId) {
    if (isGuest_ || !storeIsLive()) return;
    auto it = cachePrimsgs.find(pId);
    if (it == cachePrimsgs.end()) return;
    ManagedObject* object = it->second;
    cachePrimsgs.erase(it);
    store_->managedObjectContext()->deleteObject(*object);
    commit();
}

void ZVAccount::removeAllMessages() { removeAllMO("messages", cacheMessages); }
void ZVAccount::removeAllComments() { removeAllMO("comments", cacheComments); }
void ZVAccount::removeAllPrimsgs() { removeAllMO("primsgs", cachePrimsgs); }
void ZVAccount::removeAllFollows() { removeAllMO("follows", cacheFollows); }

// The cache is cleared even without a store, and commit does nothing when the store is gone.
void ZVAccount::removeAllMO(std::string_view relationship, ObjectCache& cache) {
    if (storeIsLive() && profileMO_) {
        // Deleting shrinks the set being walked: walk a copy.
        const std::vector<ManagedObject*> objects = profileMO_->toMany(relationship);
        for (ManagedObject* object : objects) store_->managedObjectContext()->deleteObject(*object);
    }
    cache.clear();
    commit();
}

// Leaves the guest flag and the activity totals as they are; the store itself is untouched.
void ZVAccount::clearCacheData() {
    forgetStoredObjects();
    cacheGuesterFollows.clear();
    profile_ = std::make_unique<ZVProfile>();
    email_.clear();
    password_.clear();
}

// Non-owning: the account must stay alive while it is set, or be unset before it goes.
ZVAccount* zvCurrentAccount() { return currentSlot(); }
void setZvCurrentAccount(ZVAccount* account) { currentSlot() = account; }

namespace current {
namespace {
// Profile values are 64-bit and may come from the service: held at the 32-bit limits,
// never wrapped into a small plausible value.
template <class F>
std::int32_t read(F f) {
    // With no account every read gives 0.
    if (!zvCurrentAccount()) return 0;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(f(*zvCurrentAccount()),
                                                              std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
}  // namespace
// The day totals are already 32-bit, so the clamp never changes them. For profile values, for
// example a weightP of 5,000,000,000 reads as 2,147,483,647.
std::int32_t currentDayStepCount() { return read([](const ZVAccount& a) { return a.currentDayStepCount; }); }
std::int32_t currentDayDistance() { return read([](const ZVAccount& a) { return a.currentDayDistance; }); }
std::int32_t currentDayCalorie() { return read([](const ZVAccount& a) { return a.currentDayCalorie; }); }
std::int32_t weightP() { return read([](const ZVAccount& a) { return a.profile().weightP; }); }
std::int32_t walkLengthP() { return read([](const ZVAccount& a) { return a.profile().walkLengthP; }); }
std::int32_t runLengthP() { return read([](const ZVAccount& a) { return a.profile().runLengthP; }); }
std::int32_t mode() { return read([](const ZVAccount& a) { return a.profile().mode; }); }
}  // namespace current

}  // namespace zv::data
