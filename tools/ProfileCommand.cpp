#include <cstdio>
#include <string>
#include <vector>

#include "Arguments.h"
#include "JsonWriter.h"
#include "StoreCommands.h"
#include "StoreSession.h"
#include "UsageError.h"
#include "platform/LocalTime.h"

namespace zv::tool {
namespace {

struct Field {
    const char* name;
    const char* unit;
    long long min;  // for numbers
    long long max;
    bool text;
};

// The profile values a user may set here: body data, step lengths, goal and meter mode.
constexpr Field kFields[] = {
    {"weightP", "kg", 1, 650, false},         {"heightP", "cm", 30, 300, false},
    {"walkLengthP", "cm", 10, 300, false},    {"runLengthP", "cm", 10, 400, false},
    {"goal_type", "0 kcal, 1 steps, 2 km", 0, 2, false},
    {"weekGoalP", "in the goal's unit", 0, 10'000'000, false},
    {"mode", "0 activity, 1 sleep", 0, 1, false},
    {"sexP", "text", 0, 0, true},             {"birthdayP", "yyyy-MM-dd", 0, 0, true},
    {"nickNameP", "text", 0, 0, true},
};

const Field& fieldNamed(const std::string& name) {
    for (const Field& f : kFields) {
        if (name == f.name) return f;
    }
    std::string known;
    for (const Field& f : kFields) known += std::string(known.empty() ? "" : ", ") + f.name;
    throw UsageError("unknown profile key \"" + name + "\" (known: " + known + ")");
}

void set(data::ZVProfile& profile, const std::string& assignment) {
    const auto eq = assignment.find('=');
    if (eq == std::string::npos) throw UsageError("expected KEY=VALUE, got \"" + assignment + "\"");
    const std::string key = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    const Field& field = fieldNamed(key);
    if (field.text) {
        if (key == "birthdayP" && !platform::parseDate(value, "yyyy-MM-dd")) {
            throw UsageError("birthdayP: not a date \"YYYY-MM-DD\": \"" + value + "\"");
        }
        profile.setValue(key, data::Value(value));
        return;
    }
    const long long number = *Arguments({"--" + key, value}, {key}, {}).integer(key, field.min, field.max);
    profile.setValue(key, data::Value(static_cast<std::int64_t>(number)));
}

void show(const data::ZVProfile& profile, bool stored, bool json) {
    const auto values = profile.properties_aps();
    if (json) {
        JsonWriter w;
        w.beginObject().key("stored").value(stored);
        for (const Field& f : kFields) {
            w.key(f.name);
            const data::Value& v = values.at(f.name);
            if (f.text) {
                w.value(v.toText());
            } else {
                w.value(static_cast<long long>(v.toInt()));
            }
        }
        w.key("dayGoalP").value(static_cast<long long>(profile.dayGoalP()));
        w.key("sport_upload_date").value(platform::formatDate(profile.sport_upload_date, "yyyy-MM-dd HH:mm:ss"));
        w.endObject();
        std::printf("%s\n", w.str().c_str());
        return;
    }
    if (!stored) std::printf("(no stored profile: these are the defaults)\n");
    for (const Field& f : kFields) {
        std::printf("%-18s %-12s %s\n", f.name, values.at(f.name).toText().c_str(), f.unit);
    }
    std::printf("%-18s %-12lld derived: weekGoalP / 7\n", "dayGoalP", static_cast<long long>(profile.dayGoalP()));
    std::printf("%-18s %s\n", "sport_upload_date",
                platform::formatDate(profile.sport_upload_date, "yyyy-MM-dd HH:mm:ss").c_str());
}

}  // namespace

int profileCommand(const std::vector<std::string>& args) {
    constexpr const char* kUsage = "usage: zelvan profile show|set KEY=VALUE... [--data DIR] [--json]";
    if (args.empty()) throw UsageError(kUsage);
    const Arguments a({args.begin() + 1, args.end()}, {"data"}, {"json"});
    if (args[0] == "show") {
        if (!a.positionals().empty()) throw UsageError(kUsage);
        StoreSession session(a.text("data"));
        show(session.account().profile(), session.account().profileMO() != nullptr, a.flag("json"));
        return 0;
    }
    if (args[0] != "set" || a.positionals().empty()) throw UsageError(kUsage);
    StoreSession session(a.text("data"));
    session.ensureProfile();
    data::ZVProfile profile = session.account().profile();
    for (const std::string& assignment : a.positionals()) set(profile, assignment);
    session.account().saveProfile(profile);
    show(session.account().profile(), true, a.flag("json"));
    return 0;
}

}  // namespace zv::tool
