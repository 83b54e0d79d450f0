#include "DemoCommunity.h"

#include <sodium.h>

#include <array>
#include <chrono>
#include <stdexcept>

#include "payload/ActivityPayload.h"

namespace zv::service {
namespace {

constexpr std::array<const char*, 12> kNicknames{"Mei", "Arjun", "Sofia", "Kenji", "Amara", "Lukas",
                                                 "Yuna", "Tomas", "Noor", "Elena", "Ravi", "Chen"};
using Member = DemoCommunity::Member;

constexpr std::int64_t kMinute = 60 * 1000;
constexpr std::int64_t kDay = 24 * 60 * kMinute;

class Seeder {
public:
    Seeder(ServiceApi& api, std::int64_t nowMs) : api_(api), nowMs_(nowMs) {}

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

}  // namespace

std::optional<std::vector<DemoCommunity::Member>> DemoCommunity::seed(ServiceApi& api, std::int64_t nowMs) {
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
        const std::string texts[] = {
            "Morning walk along the river, " + std::to_string(4 + i % 5) + " km before breakfast.",
            "@" + friendOf.nickname + ": shall we try the hill route on Saturday?",
            "New week, new goal: " + std::to_string(60 + i * 5) + " thousand steps.",
        };
        // Spread over the last days, so the timeline reads like a week of posts.
        std::int64_t ago = static_cast<std::int64_t>(i) * 97 * kMinute;
        for (const std::string& text : texts) {
            RequestParameters status;
            status.values["content"] = text;
            const std::string posted = seeder.call("zelvan.status.add", status, &me, ago);
            RequestParameters comment;
            comment.values["entry_id"] = Seeder::child(posted, "id");
            comment.values["content"] = "Nice one, " + me.nickname + "!";
            seeder.call("zelvan.comment.add", comment, &members[(i + 2) % n], ago - 20 * kMinute);
            ago += 2 * kDay + 31 * kMinute;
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
    return members;
}

}  // namespace zv::service
