/*
 * Derives a member's public names and addresses from the numeric id and reads an id back out of a
 * user name, without touching storage. For positive ids userNameOf and memberIdOfUserName undo
 * each other: 42 becomes "zv42", and "zv42" gives 42 again.
 */
#include "MemberIdentity.h"

#include <charconv>

namespace zv::service {
namespace {

constexpr std::string_view kUserNamePrefix = "zv";

}  // namespace

std::string userNameOf(std::int64_t memberId) { return std::string(kUserNamePrefix) + std::to_string(memberId); }

std::optional<std::int64_t> memberIdOfUserName(const std::string& text) {
    if (!text.starts_with(kUserNamePrefix)) return std::nullopt;
    const std::string_view digits = std::string_view(text).substr(kUserNamePrefix.size());
    // One spelling per member: "zv07" names nobody.
    if (digits.empty() || digits.front() == '0') return std::nullopt;
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // from_chars accepts a leading minus, so "zv-5" parses to -5 and is refused by id <= 0;
    // trailing text such as "zv42x", or a value past int64, also gives nothing.
    if (error != std::errc() || end != digits.data() + digits.size() || id <= 0) return std::nullopt;
    return id;
}

std::string iconUrlOf(const std::string& baseUrl, std::int64_t memberId) {
    return baseUrl + "/media/avatar/" + std::to_string(memberId) + ".png";
}

std::string pageUrlOf(const std::string& baseUrl, std::int64_t memberId) {
    return baseUrl + "/member/" + std::to_string(memberId);
}

std::string sexTextOf(std::int64_t sex) {
    switch (sex) {
    case 1: return "男";
    case 2: return "女";
    default: return "";
    }
}

std::string nicknameKeyOf(const std::string& nickname) {
    std::string key = nickname;
    for (char& c : key) {
        // Only bytes A to Z change; bytes of multibyte UTF-8 characters are all above 0x7F and
        // pass through untouched.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}  // namespace zv::service
