#include <chrono>

#include "ServiceFixture.h"
#include "payload/ActivityPayload.h"

namespace {

using zv::payload::ActivityPayload;
using zv::payload::ActivityRecord;
using zv::service::testing::AnswerDoc;
using zv::service::testing::ServiceTest;

constexpr const char* kBoundary = "14737809831466499882746641449";

class UploadTest : public ServiceTest {
protected:
    UploadTest() : lin_(registered("lin@example.com")) {}

    // The upload exactly as the app sends it: parameters in the query, the payload as the one
    // multipart field after an empty preamble.
    AnswerDoc upload(const std::string& device, const std::string& payload, const std::string& field = "thefile") {
        const std::string body = std::string("\r\n--") + kBoundary + "\r\nContent-Disposition: form-data; name=\"" +
                                 field + "\"; filename=\"/var/mobile/Documents/20261212164907\"\r\n" +
                                 "Content-Type: application/octet-stream\r\n\r\n" + payload + "\r\n--" + kBoundary +
                                 "--\r\n";
        httplib::Client client("127.0.0.1", port());
        const std::string target = "/api/public?" + query("zelvan.member.upload",
                                                          with(lin_, {{"returntype", "xml"}, {"productid", device}}));
        auto response = client.Post(target, body, std::string("multipart/form-data; boundary=") + kBoundary);
        if (!response) throw std::runtime_error("no answer");
        return AnswerDoc(response->body);
    }

    std::int64_t storedSlots() {
        auto db = service().pool().acquire();
        return zv::service::asInt(db->scalar("SELECT COUNT(*) FROM activity", {}));
    }
    std::string profileValue(const std::string& element) {
        return get("zelvan.member.profile.detail", lin_).text("/rsp/" + element);
    }

    // Records ending at the current minute, ten minutes apart: a single one always falls in this
    // week up to now.
    static std::string payload(const std::vector<int>& steps) {
        const auto now = std::chrono::floor<std::chrono::minutes>(std::chrono::system_clock::now());
        std::vector<ActivityRecord> records;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ActivityRecord r;
            r.caseDate = now - std::chrono::minutes(10 * (steps.size() - 1 - i));
            r.steps = steps[i];
            r.calorie = steps[i] / 2;
            r.distance = steps[i] * 7;
            records.push_back(r);
        }
        const auto bytes = ActivityPayload::encode(records);
        return std::string(bytes.begin(), bytes.end());
    }

    Params lin_;
};

TEST_F(UploadTest, RecordsAreStoredOnceAndAnsweredAfterCommit) {
    const std::string sent = payload({7000});
    const auto first = upload("21-PHONE", sent);
    ASSERT_TRUE(first.ok()) << first.body();
    EXPECT_EQ(first.text("/rsp/records"), "1");
    EXPECT_EQ(first.text("/rsp/stored"), "1");
    EXPECT_EQ(first.text("/rsp/first_time"), first.text("/rsp/last_time"));
    EXPECT_EQ(first.text("/rsp/first_time").size(), 19u);

    // The handset resends after a lost answer: the slot stays one row and keeps its first values.
    const auto again = upload("21-PHONE", sent);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.text("/rsp/stored"), "0");
    EXPECT_EQ(upload("21-OTHER", payload({9999})).text("/rsp/stored"), "0");
    EXPECT_EQ(storedSlots(), 1);
    EXPECT_EQ(profileValue("weekly_finish"), "10");  // 7000 of 70000 steps
}

TEST_F(UploadTest, WeeklyFinishLeavesOutTheCurrentDeviceAndFollowsTheGoal) {
    // One step under 50 % of the default 70000 steps must not round up.
    ASSERT_TRUE(upload("21-OLD", payload({34999})).ok());
    EXPECT_EQ(profileValue("weekly_finish"), "49");
    get("zelvan.member.bind", with(lin_, {{"device_id", "21-OLD"}}));
    EXPECT_EQ(profileValue("weekly_finish"), "0");  // the handset counts its own records
    get("zelvan.member.bind", with(lin_, {{"device_id", "21-NEW"}}));
    EXPECT_EQ(profileValue("weekly_finish"), "49");

    const Params goals[] = {
        {{"goal_type", "2"}, {"goal", "50"}},    // 24499 m of 50 km
        {{"goal_type", "0"}, {"goal", "3500"}},  // 1749.9 kcal of 3500
        {{"goal_type", "1"}, {"goal", "1000"}},  // capped
    };
    const char* expected[] = {"48", "49", "100"};
    for (std::size_t i = 0; i < std::size(goals); ++i) {
        post("zelvan.member.changeprofile", with({{"username", "zv1"}, {"password", "secret1"}}, goals[i]));
        EXPECT_EQ(profileValue("weekly_finish"), expected[i]) << i;
    }
}

TEST_F(UploadTest, APayloadThatDoesNotDecodeStoresNothing) {
    std::string damaged = payload({100, 200, 300});
    damaged[damaged.size() - 1] ^= 0x55;  // the end marker is gone
    std::string badDigit = payload({100, 200});
    badDigit[2 * 6 + 1] = static_cast<char>(0xFF ^ 0xC7);  // the second record's low digit reads 0xFF
    for (const std::string& bytes : {damaged, badDigit, std::string(), std::string("hello!")}) {
        EXPECT_EQ(upload("21-PHONE", bytes).errorCode(), 6);
    }
    EXPECT_EQ(storedSlots(), 0);
    EXPECT_EQ(upload("21-PHONE", payload({1}), "otherfile").errorCode(), 1);
}

TEST_F(UploadTest, UploadsNeedCredentialsAndADevice) {
    const std::string sent = payload({1});
    lin_ = {{"username", "lin@example.com"}, {"password", "wrong!!"}};
    EXPECT_EQ(upload("21-PHONE", sent).errorCode(), 2);
    lin_ = {{"username", "lin@example.com"}, {"password", "secret1"}};
    EXPECT_EQ(upload("", sent).errorCode(), 1);
    EXPECT_EQ(storedSlots(), 0);
}

}  // namespace
