/*
 * Registers the sign-up, sign-in and device binding operations. Registration checks its input
 * before touching the database, then checks e-mail and nickname uniqueness and inserts the member
 * in one transaction. Sign-in and binding first resolve the member through c.member().
 * Registration and sign-in both answer through userAnswer.
 */
#include <regex>

#include "Answer.h"
#include "ApiError.h"
#include "BodyMeasures.h"
#include "MemberIdentity.h"
#include "Nicknames.h"
#include "Operations.h"

namespace zv::service {
namespace {

// These limits count bytes, not characters.
constexpr std::size_t kMinPasswordBytes = 6;
constexpr std::size_t kMaxPasswordBytes = 128;
constexpr std::size_t kMaxDeviceIdBytes = 128;

bool isEmailAddress(const std::string& text) {
    static const std::regex pattern(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,})");
    return text.size() <= 254 && std::regex_match(text, pattern);
}

// The login answer's one user element. The app maps its children with XPath and reads an
// empty child as U+0000, so every child here always has text.
std::string userAnswer(const OperationContext& c, std::int64_t id, const std::string& email) {
    XmlWriter answer = Answer::ok();
    answer.open("user");
    answer.element("id", id);
    answer.element("username", userNameOf(id));
    answer.element("email", email);
    answer.element("icon", iconUrlOf(c.baseUrl(), id));
    answer.element("url", pageUrlOf(c.baseUrl(), id));
    answer.close();
    return answer.finish();
}

std::string registerMember(OperationContext& c) {
    const std::string& email = c.required("email");
    const std::string& password = c.required("password");
    const std::string& name = c.required("name");
    if (!isEmailAddress(email)) throw ApiError(ErrorCode::BadRequest, "not an e-mail address");
    if (password.size() < kMinPasswordBytes || password.size() > kMaxPasswordBytes) {
        throw ApiError(ErrorCode::BadRequest, "the password needs 6 to 128 characters");
    }
    // Required: a missing or empty sex, or any value other than 1 or 2, throws BadRequest.
    const std::int64_t sex = c.integer("sex", 1, 2);
    // Height arrives in tenths and is stored whole: 1755 becomes 175, and an absent height stores
    // 0.
    const std::int64_t height = optionalTenths(c, "height", kMinHeightTenths, kMaxHeightTenths).value_or(0) / 10;
    // Weight, unlike height, stays in tenths.
    const std::int64_t weight = optionalTenths(c, "weight", kMinWeightTenths, kMaxWeightTenths).value_or(0);
    const StepLengths steps = stepLengthsFor(height);
    const std::string hash = c.authenticator().hash(password);

    Transaction transaction(c.db());
    // The check runs inside the transaction, so it and the insert below see the same data.
    if (!c.db().query("SELECT 1 FROM members WHERE email = ?", {email}).empty()) {
        throw ApiError(ErrorCode::AlreadyExists, "this e-mail address is already registered");
    }
    checkNicknameFree(c.db(), name, std::nullopt);
    // RETURNING hands back the new id; created_at and last_seen both start at this request's time.
    const auto id = asInt(c.db().scalar(
        "INSERT INTO members (email, password_hash, nickname, nickname_key, sex, height, weight_tenths, walk_length, "
        "run_length, created_at, last_seen) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {email, hash, name, nicknameKeyOf(name), sex, height, weight, steps.walk, steps.run, c.nowMs(), c.nowMs()}));
    transaction.commit();
    return userAnswer(c, id, email);
}

std::string login(OperationContext& c) {
    const std::int64_t id = c.member();
    // c.member() has already checked the credentials, so only the stored e-mail is read here.
    return userAnswer(c, id, asText(c.db().scalar("SELECT email FROM members WHERE id = ?", {id})));
}

// The device bound last is the member's current one: its uploads are already counted in the
// handset's own progress.
std::string bind(OperationContext& c) {
    const std::int64_t id = c.member();
    const std::string& device = c.required("device_id");
    if (device.size() > kMaxDeviceIdBytes) throw ApiError(ErrorCode::BadRequest, "the device id is too long");

    Transaction transaction(c.db());
    // Binding the same device again only refreshes bound_at, so each member and device pair stays
    // one row.
    c.db().execute(
        "INSERT INTO devices (member_id, device_id, bound_at) VALUES (?, ?, ?) "
        "ON CONFLICT (member_id, device_id) DO UPDATE SET bound_at = excluded.bound_at",
        {id, device, c.nowMs()});
    // This runs in the same transaction, so the devices row and current_device change together.
    c.db().execute("UPDATE members SET current_device = ? WHERE id = ?", {device, id});
    transaction.commit();

    XmlWriter answer = Answer::ok();
    answer.element("device_id", device);
    return answer.finish();
}

}  // namespace

void addMemberOperations(ServiceApi& api) {
    // These are the operation names the app sends; each one maps to a handler above.
    api.add("zelvan.member.register", registerMember);
    api.add("zelvan.member.login", login);
    api.add("zelvan.member.bind", bind);
}

}  // namespace zv::service
