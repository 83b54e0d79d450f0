#include <regex>

#include "Answer.h"
#include "ApiError.h"
#include "Operations.h"

namespace zv::service {
namespace {

constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMinPasswordBytes = 6;
constexpr std::size_t kMaxPasswordBytes = 128;

bool isEmailAddress(const std::string& text) {
    static const std::regex pattern(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*\.[A-Za-z]{2,})");
    return text.size() <= 254 && std::regex_match(text, pattern);
}

std::string memberIcon(std::int64_t id) { return "/media/avatar/" + std::to_string(id) + ".png"; }

std::string registerMember(OperationContext& c) {
    const std::string& email = c.required("email");
    const std::string& password = c.required("password");
    const std::string& name = c.required("name");
    if (!isEmailAddress(email)) throw ApiError(ErrorCode::BadRequest, "not an e-mail address");
    if (password.size() < kMinPasswordBytes || password.size() > kMaxPasswordBytes) {
        throw ApiError(ErrorCode::BadRequest, "the password needs 6 to 128 characters");
    }
    if (name.size() > kMaxNameBytes) throw ApiError(ErrorCode::BadRequest, "the name is longer than 64 bytes");
    const std::string sex = c.optional("sex").value_or("");
    const std::int64_t height = c.optionalInteger("height", 0, 300).value_or(0);
    const std::int64_t weight = c.optionalInteger("weight", 0, 650).value_or(0);
    const std::string hash = c.authenticator().hash(password);

    Transaction transaction(c.db());
    if (!c.db().query("SELECT 1 FROM members WHERE email = ?", {email}).empty()) {
        throw ApiError(ErrorCode::AlreadyExists, "this e-mail address is already registered");
    }
    const auto id = asInt(c.db().scalar(
        "INSERT INTO members (email, password_hash, nickname, sex, height, weight, created_at, last_seen) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id",
        {email, hash, name, sex, height, weight, c.nowMs(), c.nowMs()}));
    transaction.commit();

    XmlWriter answer = Answer::ok();
    answer.open("user");
    answer.element("id", id);
    answer.element("username", email);
    answer.close();
    return answer.finish();
}

std::string login(OperationContext& c) {
    const std::int64_t id = c.member();
    const auto rows = c.db().query("SELECT email, nickname, url FROM members WHERE id = ?", {id});
    XmlWriter answer = Answer::ok();
    answer.open("user");
    answer.element("id", id);
    answer.element("username", asText(rows[0][0]));
    answer.element("nickname", asText(rows[0][1]));
    answer.element("icon", memberIcon(id));
    answer.element("url", asText(rows[0][2]));
    answer.close();
    return answer.finish();
}

}  // namespace

void addMemberOperations(ServiceApi& api) {
    api.add("zelvan.member.register", registerMember);
    api.add("zelvan.member.login", login);
}

}  // namespace zv::service
