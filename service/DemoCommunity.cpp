#include "DemoCommunity.h"

#include <sodium.h>

#include <array>
#include <chrono>
#include <stdexcept>

#include "StatusPicture.h"
#include "payload/ActivityPayload.h"

namespace zv::service {
namespace {

// Enough members for a follower list longer than a page, some of them with CJK nicknames.
constexpr std::array<const char*, 30> kNicknames{
    "Mei",   "Arjun", "Sofia", "Kenji", "Amara", "Lukas", "Yuna",  "Tomas", "Noor",  "Elena",
    "Ravi",  "Chen",  "小明",  "小红",  "李娜",  "王芳",  "陈杰",  "张伟",  "ゆき",  "민준",
    "Olivia", "Mateo", "Priya", "Jonas", "Aisha", "Diego", "Hana", "Felix", "Ingrid", "Omar"};
// Who has what, so that every list of the app has more than a page to show.
constexpr std::size_t kMei = 0;           // 27 followers, 40 private messages, a status with 21 comments
constexpr std::size_t kProlific = 1;      // 45 statuses
constexpr std::size_t kPhotographer = 2;  // statuses with pictures
constexpr int kProlificStatuses = 45;
constexpr int kMeisFollowers = 27;
constexpr int kMeisMessages = 40;
constexpr int kCommentsOnOneStatus = 21;
using Member = DemoCommunity::Member;

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kDay = 24 * 60 * kMinute;

class Seeder {
public:
    Seeder(ServiceApi& api, std::int64_t nowMs) : api_(api), nowMs_(nowMs) {}

    std::int64_t nowMs() const { return nowMs_; }

    // The answer of one operation, as if made `ago` ms before now; a refusal ends the
    // seeding, it is a fault of ours.
    std::string call(const std::string& method, RequestParameters parameters, const Member* as,
                     std::int64_t ago = 0) {
        parameters.values["method"] = method;
        parameters.values["api_key"] = ServiceApi::kApiKey;
        parameters.values["api_sig"] = ServiceApi::kApiSig;
        if (as) {
            parameters.values["username"] = as->email;
            parameters.values["password"] = as->password;
        }
        std::string answer = api_.handle(parameters, "127.0.0.1", "http://127.0.0.1", nowMs_ - ago);
        if (answer.find("stat=\"ok\"") == std::string::npos) {
            throw std::runtime_error("seeding the demo community: " + method + " was refused: " + answer);
        }
        return answer;
    }

    // The text of the first <name> element of an answer.
    static std::string child(const std::string& answer, const std::string& name) {
        const auto start = answer.find("<" + name + ">");
        if (start == std::string::npos) return {};
        const auto from = start + name.size() + 2;
        return answer.substr(from, answer.find('<', from) - from);
    }

private:
    ServiceApi& api_;
    std::int64_t nowMs_;
};

std::string randomPassword() {
    static const char* alphabet = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password;
    for (int i = 0; i < 12; ++i) password += alphabet[randombytes_uniform(56)];
    return password;
}

// A week of ten-minute slots while awake, more on some days than on others.
payload::ActivityPayload::Bytes weekOfActivity(std::size_t member, std::int64_t nowMs) {
    std::vector<payload::ActivityRecord> records;
    const std::int64_t start = (nowMs / kDay - 7) * kDay;
    for (std::int64_t slot = start; slot < nowMs - 10 * kMinute; slot += 10 * kMinute) {
        const std::int64_t minuteOfDay = (slot % kDay) / kMinute;
        if (minuteOfDay < 7 * 60 || minuteOfDay > 21 * 60) continue;
        const auto seed = static_cast<std::int32_t>((slot / (10 * kMinute) * 7 + static_cast<std::int64_t>(member) * 13) % 97);
        if (seed < 40) continue;
        payload::ActivityRecord record;
        record.caseDate = platform::Date(platform::Duration(slot));
        record.steps = 200 + seed * 9;
        record.calorie = record.steps / 4;
        record.distance = record.steps * 7;
        records.push_back(record);
    }
    return payload::ActivityPayload::encode(records);
}

// Members cannot attach pictures or write markup, so these statuses are made as the texts the
// app must still show safely: pictures at relative and absolute addresses, two pictures, a GIF,
// and markup that must never run or reach local files.
void seedPictureStatuses(Seeder& seeder, Database& db, const Member& author, const std::string& baseUrl) {
    struct Picture {
        std::string caption;
        std::string ext;  // of the attached picture; empty for none
        bool absolute;
        bool second;
    };
    const Picture pictures[] = {
        {"Sunrise over the lake before my run.", "png", false, false},
        {"Finish line of the city 10 km!", "png", true, false},
        {"Before and after the hill.", "png", false, true},
        {"Dancing on the track.", "gif", false, false},
    };
    std::int64_t ago = 3 * kDay;
    for (const Picture& picture : pictures) {
        RequestParameters status;
        status.values["content"] = picture.caption;
        const std::int64_t id = std::stoll(Seeder::child(seeder.call("zelvan.status.add", status, &author, ago), "id"));
        const std::string source = (picture.absolute ? baseUrl : "") + StatusPicture::fullPath(id, picture.ext);
        std::string content = picture.caption + " <img src=\"" + source + "\">";
        if (picture.second) content += "<img src=\"/media/avatar/" + std::to_string(id % 7 + 1) + ".png\">";
        Transaction transaction(db);
        db.execute("UPDATE statuses SET content = ?, picture_ext = ? WHERE id = ?", {content, picture.ext, id});
        transaction.commit();
        ago -= 7 * kMinute;
    }
    RequestParameters status;
    status.values["content"] = "Markup";
    const std::int64_t id = std::stoll(Seeder::child(seeder.call("zelvan.status.add", status, &author, ago), "id"));
    Transaction transaction(db);
    db.execute("UPDATE statuses SET content = ? WHERE id = ?",
               {std::string("Nothing to see <script>alert('run')</script><img src=file:///etc/passwd> "
                            "<img src=\"file:///etc/hosts\"> <a href=\"javascript:alert(1)\">here</a>"),
                id});
    transaction.commit();
}

// Online members were seen minutes ago, the others days ago; half live in one city, and those
// there can be found nearby.
void seedPresence(Seeder& seeder, Database& db, const std::vector<Member>& members, const std::vector<std::string>& ids) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        RequestParameters profile;
        profile.values["location"] = i % 2 ? "Berlin" : "上海";
        profile.values["nearby"] = "1";
        seeder.call("zelvan.member.changeprofile", profile, &members[i]);
    }
    Transaction transaction(db);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const bool online = i % 3 != 2;
        const auto offset = static_cast<std::int64_t>(i);
        db.execute("UPDATE members SET last_seen = ? WHERE id = ?",
                   {seeder.nowMs() - (online ? offset * kMinute / 2 : (offset + 1) * kDay), std::stoll(ids[i])});
    }
    transaction.commit();
}

}  // namespace

std::optional<std::vector<DemoCommunity::Member>> DemoCommunity::seed(ServiceApi& api, ConnectionPool& pool,
                                                                      std::int64_t nowMs, const std::string& baseUrl) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
    Seeder seeder(api, nowMs);
    std::vector<Member> members;
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < kNicknames.size(); ++i) {
        Member member{std::string("demo") + std::to_string(i + 1) + "@" + kEmailDomain, kNicknames[i], randomPassword()};
        RequestParameters registration;
        registration.values = {{"email", member.email}, {"password", member.password}, {"name", member.nickname},
                               {"sex", i % 2 ? "1" : "2"}, {"height", std::to_string(155 + i * 3)},
                               {"weight", std::to_string(50 + i * 3)}};
        registration.values["method"] = "zelvan.member.register";
        registration.values["api_key"] = ServiceApi::kApiKey;
        registration.values["api_sig"] = ServiceApi::kApiSig;
        const std::string answer = api.handle(registration, "127.0.0.1", "http://127.0.0.1", nowMs);
        if (answer.find("stat=\"ok\"") == std::string::npos) {
            if (i == 0) return std::nullopt;  // the community is there already
            throw std::runtime_error("seeding the demo community: registration was refused: " + answer);
        }
        ids.push_back(Seeder::child(answer, "id"));
        members.push_back(member);
    }
    const std::size_t n = members.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Member& me = members[i];
        // Neighbours follow each other, so everyone has friends; one more follow reaches across.
        for (std::size_t k : {i + 1, i + n - 1, i + 4}) {
            RequestParameters follow;
            follow.values["following_id"] = ids[k % n];
            seeder.call("zelvan.following.add", follow, &me);
        }
        const Member& friendOf = members[(i + 1) % n];
        std::vector<std::string> texts{
            "Morning walk along the river, " + std::to_string(4 + i % 5) + " km before breakfast.",
            "@" + friendOf.nickname + ": shall we try the hill route on Saturday?",
            "New week, new goal: " + std::to_string(60 + i * 5) + " thousand steps.",
        };
        for (int k = static_cast<int>(texts.size()); i == kProlific && k < kProlificStatuses; ++k) {
            texts.push_back("Training log, day " + std::to_string(k + 1) + ": " + std::to_string(3 + k % 9) + " km.");
        }
        // Spread over the last days, so the timeline reads like a week of posts. Comments follow their status by 20 minutes, so even the newest status is half an hour old.
        std::int64_t ago = (static_cast<std::int64_t>(i) * 97 + 30) * kMinute;
        const std::int64_t step = i == kProlific ? 5 * 60 * kMinute : 2 * kDay + 31 * kMinute;
        for (const std::string& text : texts) {
            RequestParameters status;
            status.values["content"] = text;
            const std::string posted = seeder.call("zelvan.status.add", status, &me, ago);
            RequestParameters comment;
            comment.values["entry_id"] = Seeder::child(posted, "id");
            comment.values["content"] = "Nice one, " + me.nickname + "!";
            seeder.call("zelvan.comment.add", comment, &members[(i + 2) % n], ago - 20 * kMinute);
            ago += step;
        }
        RequestParameters message;
        message.values["private_mess"] = "Hi " + friendOf.nickname + ", see you at the park at seven?";
        message.values["to_user_name"] = "zv" + ids[(i + 1) % n];
        message.values["session_stamp"] = "demo-" + std::to_string(i);
        seeder.call("zelvan.primsg.add", message, &me);

        RequestParameters upload;
        const auto bytes = weekOfActivity(i, nowMs);
        upload.upload = std::string(bytes.begin(), bytes.end());
        upload.values["returntype"] = "xml";
        upload.values["productid"] = "21-demo-" + std::to_string(i + 1);
        seeder.call("zelvan.member.upload", upload, &me);
    }

    // Followers beyond the neighbours (1, 26 and 29 follow Mei already), to 27 in all.
    for (std::size_t k = 2; k < kMeisFollowers - 1; ++k) {
        RequestParameters follow;
        follow.values["following_id"] = ids[kMei];
        seeder.call("zelvan.following.add", follow, &members[k]);
    }
    // Mei's inbox holds the one message of her neighbour already.
    for (int k = 1; k < kMeisMessages; ++k) {
        const Member& from = members[1 + static_cast<std::size_t>(k) % 5];
        RequestParameters message;
        message.values["private_mess"] = "Message " + std::to_string(k) + " from " + from.nickname + ": keep going!";
        message.values["to_user_name"] = "zv" + ids[kMei];
        message.values["session_stamp"] = "demo-to-mei-" + std::to_string(k);
        seeder.call("zelvan.primsg.add", message, &from, static_cast<std::int64_t>(kMeisMessages - k) * 11 * kMinute);
    }
    RequestParameters popular;
    popular.values["content"] = "Ran my first half marathon today! 21.1 km in 1:58.";
    const std::string popularId = Seeder::child(seeder.call("zelvan.status.add", popular, &members[kMei], kDay), "id");
    for (int k = 0; k < kCommentsOnOneStatus; ++k) {
        RequestParameters comment;
        comment.values["entry_id"] = popularId;
        comment.values["content"] = "Congratulations #" + std::to_string(k + 1) + "!";
        seeder.call("zelvan.comment.add", comment, &members[1 + static_cast<std::size_t>(k)],
                    kDay - static_cast<std::int64_t>(k + 1) * 13 * kMinute);
    }
    auto db = pool.acquire();
    seedPictureStatuses(seeder, *db, members[kPhotographer], baseUrl);
    seedPresence(seeder, *db, members, ids);
    return members;
}

}  // namespace zv::service
