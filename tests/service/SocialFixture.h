#pragma once

#include <string>
#include <vector>

#include "ServiceFixture.h"

namespace zv::service::testing {

// Members who post, follow and write to each other.
class SocialTest : public ServiceTest {
protected:
    struct Member {
        Params credentials;
        std::string id;
        std::string userName;
    };

    Member member(const std::string& email, const std::string& nickname) {
        Params credentials = registered(email, nickname);
        const std::string id = get("zelvan.member.login", credentials).text("//user/id");
        return {credentials, id, "zv" + id};
    }

    std::string postStatus(const Member& author, const std::string& content) {
        const AnswerDoc answer = get("zelvan.status.add", with(author.credentials, {{"content", content}}));
        if (!answer.ok()) throw std::runtime_error("status not posted: " + answer.body());
        return answer.text("/rsp/id");
    }

    std::string postComment(const Member& author, const std::string& statusId, const std::string& content) {
        const AnswerDoc answer =
            post("zelvan.comment.add", with(author.credentials, {{"entry_id", statusId}, {"content", content}}));
        if (!answer.ok()) throw std::runtime_error("comment not posted: " + answer.body());
        return answer.text("/rsp/id");
    }

    // The values of one child of every item, in answer order.
    static std::vector<std::string> column(const AnswerDoc& answer, const std::string& item,
                                           const std::string& child) {
        std::vector<std::string> values;
        const int count = answer.count("/rsp/" + item);
        for (int i = 1; i <= count; ++i) {
            values.push_back(answer.text("/rsp/" + item + "[" + std::to_string(i) + "]/" + child));
        }
        return values;
    }
};

}  // namespace zv::service::testing
