#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "ZelvanService.h"
#include "common/LiveService.h"
#include "common/TestDatabase.h"

namespace zv::service::testing {

// An answer document, read with XPath as a client would.
class AnswerDoc {
public:
    explicit AnswerDoc(const std::string& body) : body_(body) {
        doc_.reset(xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, "UTF-8", XML_PARSE_NONET));
    }
    bool parsed() const { return doc_ != nullptr; }
    const std::string& body() const { return body_; }
    bool ok() const { return text("/rsp/@stat") == "ok"; }
    int errorCode() const { return std::atoi(text("/rsp/err/@code").c_str()); }

    // The string value of the expression ("" when nothing matches).
    std::string text(const std::string& xpath) const {
        if (!doc_) return {};
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(doc_.get()),
                                                                                 xmlXPathFreeContext);
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(("string(" + xpath + ")").c_str()), context.get()),
            xmlXPathFreeObject);
        if (!result || !result->stringval) return {};
        return reinterpret_cast<const char*>(result->stringval);
    }
    int count(const std::string& xpath) const { return std::atoi(text("count(" + xpath + ")").c_str()); }

private:
    struct FreeDoc {
        void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
    };
    std::string body_;
    std::unique_ptr<xmlDoc, FreeDoc> doc_;
};

// The real service on an ephemeral loopback port with a fresh database; passwords hashed at
// the cheapest cost, so tests do not wait on argon2id.
class ServiceTest : public ::testing::Test {
protected:
    using Params = std::multimap<std::string, std::string>;


    // A GET with the parameters in the query, as the client sends most operations.
    AnswerDoc get(const std::string& method, const Params& params) {
        return AnswerDoc(raw("/api/public?" + query(method, params)));
    }
    // A form POST without a content type, as the client sends the others.
    AnswerDoc post(const std::string& method, const Params& params) {
        httplib::Client client("127.0.0.1", port());
        httplib::Headers none;
        auto response = client.Post("/api/public?", none, query(method, params), "");
        if (!response) throw std::runtime_error("no answer");
        return AnswerDoc(response->body);
    }
    std::string raw(const std::string& target) {
        httplib::Client client("127.0.0.1", port());
        auto response = client.Get(target.c_str());
        if (!response) throw std::runtime_error("no answer");
        return response->body;
    }

    static std::string encode(const std::string& text) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }
    static std::string query(const std::string& method, const Params& params) {
        std::string q = "method=" + encode(method);
        for (const auto& [key, value] : params) q += "&" + encode(key) + "=" + encode(value);
        return q + "&api_key=" + ServiceApi::kApiKey + "&api_sig=" + ServiceApi::kApiSig;
    }

    // A registered member's credentials, as the client sends them with every call.
    Params registered(const std::string& email, const std::string& name = "Lin") {
        const AnswerDoc answer =
            get("zelvan.member.register", {{"email", email}, {"password", "secret1"}, {"name", name}, {"sex", "1"}});
        if (!answer.ok()) throw std::runtime_error("registration failed: " + answer.body());
        return {{"username", email}, {"password", "secret1"}};
    }
    static Params with(Params base, const Params& more) {
        base.insert(more.begin(), more.end());
        return base;
    }

    ZelvanService& service() { return live_.service(); }
    int port() const { return live_.port(); }

    const zv::testing::TestDatabase& database() const { return database_; }

private:
    zv::testing::TestDatabase database_;
    zv::testing::LiveService live_{database_.url()};
};

}  // namespace zv::service::testing
