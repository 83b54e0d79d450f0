/*
 * Runs the commands that act on the data directory's account at the web service: login, logout,
 * upload, statuses and post. Each command opens a StoreSession on the directory given by --data
 * and checks sign-in through the stored profile's e-mail. It then runs a manager or adapter call
 * through a ServiceSession, which waits for the answer. login and upload save the profile and then
 * call requireSaved, and statuses also calls requireSaved after its fetch. ServiceAddressChange
 * lets login try another service address and puts the old one back unless the sign-in is kept.
 * clientCommands pairs each function with its options and help text.
 */
#include "ClientCommands.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "EnvironmentError.h"
#include "Json.h"
#include "PasswordInput.h"
#include "RecordOutput.h"
#include "RefusalError.h"
#include "ServiceSession.h"
#include "StoreSession.h"
#include "UsageError.h"
#include "motion/ZVBusinessFuction.h"
#include "platform/DeviceIdentifier.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "webclient/HtmlText.h"
#include "webclient/ItemFields.h"
#include "webclient/ServiceAddress.h"
#include "webclient/ZVMessageManager.h"
#include "webclient/ZVParser.h"
#include "webclient/ZVProfileManager.h"

namespace zv::tool {
namespace {

using platform::Date;
using webclient::ParsedItem;
using webclient::ParsedList;
using webclient::ServiceAddress;

// The --json switch every command here accepts.
const Option kJson{"json", "", "print JSON"};

std::string printable(std::string_view text) { return ServiceSession::printable(text); }

// A text child of an answer item; the parser's mark for an empty element reads as empty.
std::string field(const ParsedItem& item, const std::string& key) {
    const auto text = webclient::ItemFields(item).text(key);
    // A missing key and the one-NUL-character text both give an empty string.
    return text && *text != std::string(1, '\0') ? *text : std::string();
}

// The e-mail of the signed-in account: the stored profile's, as the app decides at start.
std::string requireSignedIn(StoreSession& session) {
    // An empty stored e-mail is taken to mean no account is signed in.
    const std::string& email = session.account().profile().email;
    if (email.empty()) throw EnvironmentError("not signed in: zelvan login EMAIL signs in");
    return email;
}

// Points the data directory at another service for a sign-in, and back again unless the
// sign-in succeeded, so that a failed one leaves the setting as it was.
class ServiceAddressChange {
public:
    // Without an address nothing is recorded, and the destructor restores nothing.
    explicit ServiceAddressChange(const std::optional<std::string>& address) {
        if (!address) return;
        previous_ = platform::UserDefaults::standardUserDefaults().stringForKey(ServiceAddress::kUserDefaultsKey);
        // changed_ is set before the new address is written, so a failed write can still put the
        // recorded value back.
        changed_ = true;
        if (!ServiceAddress::setBaseAddress(*address)) {
            restore();
            throw EnvironmentError("the service address could not be saved in the data directory");
        }
    }
    // This also runs when login throws after construction, so every failure past this point undoes
    // the address change.
    ~ServiceAddressChange() { restore(); }
    ServiceAddressChange(const ServiceAddressChange&) = delete;
    ServiceAddressChange& operator=(const ServiceAddressChange&) = delete;

    // Called only once the profile is saved, so the new address stays only with a stored sign-in.
    void keep() { changed_ = false; }

private:
    void restore() {
        if (!changed_) return;
        // changed_ is cleared first, so the setting is restored at most once.
        changed_ = false;
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        // If the key was absent before, it is removed again rather than left set to the new
        // address.
        if (previous_) {
            defaults.setObject(*previous_, ServiceAddress::kUserDefaultsKey);
        } else {
            defaults.removeObjectForKey(ServiceAddress::kUserDefaultsKey);
        }
    }

    std::optional<std::string> previous_;
    bool changed_ = false;
};

// The user record of a sign-in answer, read as the sign-in screen reads it.
ParsedItem signedInUser(ServiceSession& net, const std::string& answer) {
    // Every parse result marks the answer as arrived. Only a single ParsedItem fills user, so any
    // other result yields an empty item.
    struct Reader final : webclient::ZVParserDelegate {
        void parseDidFinish(webclient::ZVParserResult& r) override {
            if (auto* item = std::get_if<ParsedItem>(&r)) user = *item;
            arrived = true;
        }
        ParsedItem user;
        bool arrived = false;
    } reader;
    auto parser = webclient::ZVParser::parserWithData(answer, &reader, 3, "//user");
    // If no parser could be made, there is no wait and the empty item is returned. field then
    // reads empty, and login reports that no account was named.
    if (parser) net.waitUntil([&] { return reader.arrived; });
    return reader.user;
}

// The steps run in a fixed order: check the input, read the password, snapshot the old profile,
// sign in, check the account, fetch the profile, bind the device, then save. Any throw before the
// save leaves the stored profile and the service address as they were.
int login(const Arguments& a) {
    if (a.positionals().size() != 1) throw UsageError("expected one EMAIL");
    const std::string& email = a.positionals()[0];
    const std::optional<std::string> service = a.text("service");
    if (service && !ServiceAddress::isWellFormed(*service)) {
        throw UsageError("--service: not an http or https address with a host: \"" + *service + "\"");
    }
    // The password is read before the store or the network is touched.
    const std::string password = readPassword();

    StoreSession session(a.text("data"));
    data::ZVAccount& account = session.account();
    const bool hadProfile = session.profileStored();
    // This copy of the profile before sign-in is what the account check and the upload mark are
    // compared against.
    const data::ZVProfile before = account.profile();
    ServiceAddressChange address(service);
    ServiceSession net;

    // The typed e-mail is set for the request. It is replaced below by the e-mail the service
    // names.
    account.setEmail(email, password);
    webclient::ZVAPIAdapter adapter;
    const ParsedItem user = signedInUser(net, net.request(adapter, [&] { adapter.zvAPISignInZelvanNet(email, password); }));
    const std::string signedInEmail = field(user, "email");
    if (signedInEmail.empty()) {
        throw EnvironmentError("the service at " + ServiceAddress::baseAddress() + " named no account in its answer");
    }
    // The records here belong to the account that made them: another one signs in only
    // after a sign-out has erased them.
    if (!before.email.empty() && before.email != signedInEmail) {
        // This is refused before anything is saved, and the address guard restores the service
        // setting on the way out.
        throw RefusalError("signed in here as " + printable(before.email) + ": zelvan logout first");
    }
    account.setEmail(signedInEmail, password);
    account.setIsGuestValue(false);
    data::ZVProfile& current = account.profile();
    current.icon = field(user, "icon");
    current.id = field(user, "id");
    current.url = field(user, "url");
    current.username = field(user, "username");

    webclient::ZVProfileManager manager;
    const auto profiles = std::get<std::vector<data::ZVProfile>>(net.ask(manager, [&] { manager.fetchSelfProfile(); }));
    if (profiles.empty()) {
        throw EnvironmentError("the service at " + ServiceAddress::baseAddress() + " sent no profile");
    }
    // Only the first profile the service sends is used.
    data::ZVProfile profile = profiles.front();
    // The service knows nothing of this directory's uploads: records not yet sent stay due.
    if (hadProfile) profile.sport_upload_date = before.sport_upload_date;
    // Stored only once the device is bound, so that a sign-in cut short stores nothing.
    net.ask(manager, [&] { manager.bindProduct(); });
    // Save, check, then keep the address: if requireSaved throws, the address change is still
    // rolled back.
    account.saveProfile(profile);
    session.requireSaved();
    address.keep();

    const data::ZVProfile& stored = account.profile();
    if (a.flag("json")) {
        const Json out{{"email", stored.email},
                       {"username", stored.username},
                       {"id", stored.id},
                       {"name", stored.nickNameP},
                       {"service", ServiceAddress::baseAddress()}};
        std::printf("%s\n", jsonText(out).c_str());
    } else {
        std::printf("signed in as %s (%s, %s) at %s\n", printable(stored.email).c_str(),
                    printable(stored.nickNameP).c_str(), printable(stored.username).c_str(),
                    ServiceAddress::baseAddress().c_str());
    }
    return 0;
}

// Counts the records from the last-upload mark to the end of time, then erases the whole store.
int logout(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("logout takes no operand");
    StoreSession session(a.text("data"));
    const std::string email = requireSignedIn(session);
    const Date since = session.account().profile().sport_upload_date;
    const std::size_t unsent = motion::ZVBusinessFuction::recordsInRange(session.store(), since, Date::max()).size();
    // Signing out erases the store; records the service has not got would be gone for good.
    if (unsent > 0 && !a.flag("discard")) {
        throw UsageError(std::to_string(unsent) + " records since " + caseDateText(since) +
                         " have not been uploaded: zelvan upload sends them, --discard erases them all the same");
    }
    session.eraseStore();
    if (a.flag("json")) {
        std::printf("%s\n", jsonText(Json{{"signed_out", email}, {"records_discarded", unsent}}).c_str());
    } else {
        std::printf("signed out %s; the store in %s is erased\n", printable(email).c_str(), session.directory().c_str());
    }
    return 0;
}

// Sends the records from the mark, or from --since, up to now, and then moves the mark.
int upload(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("upload takes no operand");
    std::optional<Date> since;
    if (auto text = a.text("since")) since = parseDateTimeOption("since", *text);
    StoreSession session(a.text("data"));
    requireSignedIn(session);
    data::ZVAccount& account = session.account();
    // --since replaces the stored mark only for this run's range.
    const Date from = since.value_or(account.profile().sport_upload_date);
    const Date to = platform::RunLoop::currentTime();
    const auto records = motion::ZVBusinessFuction::recordsInRange(session.store(), from, to);
    const auto payload = motion::ZVBusinessFuction::assembleUploadData(session.store(), from, to);
    const bool json = a.flag("json");
    // With no payload nothing is bound or sent, and the command exits 0.
    if (!payload) {
        if (json) {
            std::printf("%s\n", jsonText(Json{{"since", caseDateText(from)}, {"records", 0}}).c_str());
        } else {
            std::printf("nothing to send: no records since %s\n", caseDateText(from).c_str());
        }
        return 0;
    }

    ServiceSession net;
    webclient::ZVProfileManager manager;
    // The device is bound to the account before every upload, not only at sign-in.
    net.ask(manager, [&] { manager.bindProduct(); });
    webclient::ZVAPIAdapter adapter;
    const webclient::ParameterDictionary parameters{
        {"returntype", "xml"}, {"productid", "21-" + platform::DeviceIdentifier::uniqueIdentifier()}};
    // The mark below changes only if this request returns. An exception from it leaves the profile
    // untouched.
    const std::string answer = net.request(adapter, [&] {
        adapter.uploadData(parameters, std::string(payload->begin(), payload->end()));
    });

    // Confirmed: the mark moves just past the newest record sent, never back.
    data::ZVProfile profile = account.profile();
    // records.back() is taken as the newest record sent, and one duration unit puts the mark just
    // past it. std::max keeps an earlier --since from moving the mark back. With a mark of
    // 12:00:00 and a newest record at 10:30:00, the mark stays at 12:00:00.
    profile.sport_upload_date = std::max(profile.sport_upload_date, records.back().caseDate + platform::Duration(1));
    account.saveProfile(profile);
    session.requireSaved();

    // The answer is parsed only after the mark is saved. Without an "rsp" item, the counts are
    // read from an empty item.
    const auto result = webclient::ZVParser::resultForData(answer, 9, "rsp");
    const ParsedItem* counts = std::get_if<ParsedItem>(&result);
    const ParsedItem none;
    const webclient::ItemFields answered(counts ? *counts : none);
    if (json) {
        const Json out{{"since", caseDateText(from)},
                       {"records", records.size()},
                       {"stored", answered.integer("stored")},
                       {"next_since", caseDateText(profile.sport_upload_date)}};
        std::printf("%s\n", jsonText(out).c_str());
    } else {
        std::printf("sent %zu records from %s to %s; the service stored %lld new\n", records.size(),
                    caseDateText(records.front().caseDate).c_str(), caseDateText(records.back().caseDate).c_str(),
                    static_cast<long long>(answered.integer("stored")));
    }
    return 0;
}

int statuses(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("statuses takes no operand");
    // The range is checked before the cast, so the page always fits an int.
    const int page = static_cast<int>(a.integer("page", 1, 1'000'000).value_or(1));
    const bool mentions = a.flag("mentions");
    StoreSession session(a.text("data"));
    requireSignedIn(session);
    ServiceSession net;
    webclient::ZVMessageManager manager;
    const auto result = net.ask(manager, [&] {
        if (mentions) {
            manager.pullAllAToMe(page);
        } else {
            manager.pullAllMessages(page);
        }
    });
    session.requireSaved();  // the manager keeps these lists in the account's store
    const auto& messages = std::get<std::vector<data::ZVMessage>>(result);
    // Missing message fields print as empty text.
    auto text = [](const data::ZVMessage::Text& t) { return t.value_or(""); };
    if (a.flag("json")) {
        Json out = Json::array();
        for (const auto& m : messages) {
            out.push_back({{"id", text(m.msg_id)},
                           {"create_time", text(m.msg_create_time)},
                           {"user_name", text(m.msg_user_name)},
                           {"nick_name", text(m.msg_nick_name)},
                           {"content", webclient::stringByConvertingHTMLToPlainText(text(m.msg_content))},
                           {"comments_count", m.msg_comments_count}});
        }
        std::printf("%s\n", jsonText(out).c_str());
        return 0;
    }
    // An empty page still exits 0.
    if (messages.empty()) std::printf("no statuses on page %d\n", page);
    for (const auto& m : messages) {
        // Every field passes through printable, and the content is first turned from HTML into
        // plain text.
        std::printf("%s  %s (%s)  #%s, %lld comments\n  %s\n", printable(text(m.msg_create_time)).c_str(),
                    printable(text(m.msg_nick_name)).c_str(), printable(text(m.msg_user_name)).c_str(),
                    printable(text(m.msg_id)).c_str(), static_cast<long long>(m.msg_comments_count),
                    printable(webclient::stringByConvertingHTMLToPlainText(text(m.msg_content))).c_str());
    }
    return 0;
}

int post(const Arguments& a) {
    if (a.positionals().size() != 1) throw UsageError("expected one TEXT (quote it)");
    const std::string& text = a.positionals()[0];
    // An empty TEXT is refused before the store or the network is touched.
    if (text.empty()) throw UsageError("the status is empty");
    StoreSession session(a.text("data"));
    requireSignedIn(session);
    ServiceSession net;
    webclient::ZVMessageManager manager;
    const auto result = net.ask(manager, [&] { manager.newMessage(text); });
    ParsedItem item;
    // The answer may be one item or a list, in which case its first item is used. Anything else
    // leaves the id and time empty in the output.
    if (const auto* single = std::get_if<ParsedItem>(&result)) item = *single;
    if (const auto* list = std::get_if<ParsedList>(&result); list && !list->empty()) item = list->front();
    const std::string id = field(item, "id");
    const std::string created = field(item, "create_time");
    if (a.flag("json")) {
        std::printf("%s\n", jsonText(Json{{"id", id}, {"create_time", created}}).c_str());
    } else {
        std::printf("posted status #%s at %s\n", printable(id).c_str(), printable(created).c_str());
    }
    return 0;
}

}  // namespace

// The help texts are built here, and the option lists are the only options each command accepts.
std::vector<Command> clientCommands() {
    return {
        {{"login"}, "EMAIL", "Signs in to the Zelvan service as the app does, and keeps the account here.",
         "The password is read from standard input (a terminal is asked for it, without echo).\n"
         "Signing in loads the account's profile from the service, binds this installation to the\n"
         "account and stores the profile; a sign-in that fails on the way stores nothing. Another\n"
         "account signs in only after zelvan logout.",
         {{"service", "URL", "the service's address, kept for later commands (default: the last one, else " +
                                 std::string(ServiceAddress::kDefault) + ")"},
          kDataOption, kJson},
         login},
        {{"logout"}, "", "Signs out as the app does: the store, with every record in it, is erased.",
         "Records not yet uploaded keep the store from being erased unless --discard is given.",
         {{"discard", "", "sign out even though records have not been uploaded"}, kDataOption, kJson},
         logout},
        {{"upload"}, "", "Sends the records since the last upload to the service.",
         "The installation is bound to the account first, as the app does. Only when the service\n"
         "confirms the upload does the last-upload time move, to just past the newest record sent.\n"
         "With nothing to send it says so and exits 0.",
         {{"since", "\"YYYY-MM-DD HH:MM:SS\"", "send the records since this local time again (default: the last upload)"},
          kDataOption, kJson},
         upload},
        {{"statuses"}, "", "Lists the signed-in account's own statuses, 20 a page, newest first.", "",
         {{"page", "N", "the page (default 1)"},
          {"mentions", "", "list the statuses that mention the account instead"},
          kDataOption, kJson},
         statuses},
        {{"post"}, "TEXT", "Posts a status; @nickname in it mentions that member.", "",
         {kDataOption, kJson}, post},
    };
}

}  // namespace zv::tool
