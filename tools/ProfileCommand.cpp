/*
 * Implements `profile show` and `profile set` over one table of the fields a user may set. A
 * field's kind decides how its KEY=VALUE text is checked: numbers against the table's bounds, days
 * as a yyyy-MM-dd date, and text as given. set parses every assignment before opening the store.
 * It then applies them to a copy of the stored profile, saves it, and prints the profile through
 * the same show that `profile show` uses. The table also drives the printed field order and the
 * key list in the help text.
 */
#include "ProfileCommand.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Json.h"
#include "MotionRun.h"
#include "StoreSession.h"
#include "UsageError.h"
#include "platform/LocalTime.h"

namespace zv::tool {
namespace {

// Number values are checked against a field's min and max. Day values must parse as a date. Text
// values are taken as they are, including an empty one.
enum class Kind { Number, Text, Day };

struct Field {
    const char* name;
    const char* meaning;
    // min and max are read only for Number fields and are zero for the others.
    long long min;  // for numbers
    long long max;
    Kind kind;
};

// The profile values a user may set here: body data, step lengths, goal and meter mode.
constexpr Field kFields[] = {
    {"weightP", "kg", 1, 650, Kind::Number},
    {"heightP", "cm", 30, 300, Kind::Number},
    {"walkLengthP", "cm, the walking step", 10, 300, Kind::Number},
    {"runLengthP", "cm, the running step", 10, 400, Kind::Number},
    {"goal_type", "0 kcal, 1 steps, 2 km", 0, 2, Kind::Number},
    {"weekGoalP", "the week's goal in the goal type's unit", 0, 10'000'000, Kind::Number},
    {"mode", "0 activity, 1 sleep", 0, 1, Kind::Number},
    {"sexP", "text", 0, 0, Kind::Text},
    {"birthdayP", "a date YYYY-MM-DD", 0, 0, Kind::Day},
    {"nickNameP", "text", 0, 0, Kind::Text},
};

// Looks names up by exact, case-sensitive match. An unknown name throws a UsageError that lists
// every known key, for example "weightP, heightP, walkLengthP, ...".
const Field& fieldNamed(const std::string& name) {
    for (const Field& f : kFields) {
        if (name == f.name) return f;
    }
    std::string known;
    for (const Field& f : kFields) known += std::string(known.empty() ? "" : ", ") + f.name;
    throw UsageError("unknown profile key \"" + name + "\" (known: " + known + ")");
}

std::string rangeOf(const Field& f) {
    // Non-numbers get an empty range, so their column in the key table stays blank. goal_type, for
    // example, gives "0 to 2".
    if (f.kind != Kind::Number) return "";
    return std::to_string(f.min) + " to " + std::to_string(f.max);
}

using Assignment = std::pair<std::string, data::Value>;

Assignment parseAssignment(const std::string& text) {
    // Splits at the first '=', so a value may itself hold '='. "nickNameP=a=b" stores "a=b" under
    // nickNameP. An empty key fails in fieldNamed as unknown.
    const auto eq = text.find('=');
    if (eq == std::string::npos) throw UsageError("expected KEY=VALUE, got \"" + text + "\"");
    const std::string key = text.substr(0, eq);
    const std::string value = text.substr(eq + 1);
    const Field& field = fieldNamed(key);
    switch (field.kind) {
        case Kind::Text: return {key, data::Value(value)};
        case Kind::Day:
            if (!platform::parseDate(value, "yyyy-MM-dd")) {
                throw UsageError(key + ": not a date \"YYYY-MM-DD\": \"" + value + "\"");
            }
            return {key, data::Value(value)};
        case Kind::Number: break;
    }
    // Reached only for Number fields, because the switch returns for Text and Day.
    return {key, data::Value(static_cast<std::int64_t>(integerValue(key, value, field.min, field.max)))};
}

// Looks every table field up with at(), which throws std::out_of_range if properties_aps lacks
// one. dayGoalP and sport_upload_date are printed as well but cannot be set here.
void show(const data::ZVProfile& profile, bool stored, bool json) {
    const auto values = profile.properties_aps();
    if (json) {
        Json out{{"stored", stored}};
        for (const Field& f : kFields) {
            const data::Value& v = values.at(f.name);
            if (f.kind == Kind::Number) {
                out[f.name] = v.toInt();
            } else {
                out[f.name] = v.toText();
            }
        }
        out["dayGoalP"] = profile.dayGoalP();
        out["sport_upload_date"] = platform::formatDate(profile.sport_upload_date, "yyyy-MM-dd HH:mm:ss");
        std::printf("%s\n", jsonText(out).c_str());
        return;
    }
    // With stored false, the values printed are the defaults that session.profile() returns.
    if (!stored) std::printf("(no profile stored yet: these defaults are what tracking will use and store)\n");
    for (const Field& f : kFields) {
        std::printf("%-18s %-12s %s\n", f.name, values.at(f.name).toText().c_str(), f.meaning);
    }
    std::printf("%-18s %-12lld derived: weekGoalP / 7\n", "dayGoalP", static_cast<long long>(profile.dayGoalP()));
    std::printf("%-18s %s\n", "sport_upload_date",
                platform::formatDate(profile.sport_upload_date, "yyyy-MM-dd HH:mm:ss").c_str());
}

int showProfile(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("profile show takes no operand");
    StoreSession session(a.text("data"));
    show(session.profile(), session.profileStored(), a.flag("json"));
    return 0;
}

int setProfile(const Arguments& a) {
    if (a.positionals().empty()) throw UsageError("expected KEY=VALUE...");
    // Every assignment is checked before the store is touched, so a refused one changes nothing.
    std::vector<Assignment> assignments;
    for (const std::string& text : a.positionals()) assignments.push_back(parseAssignment(text));
    StoreSession session(a.text("data"));
    data::ZVProfile profile = session.profile();
    for (const auto& [key, value] : assignments) profile.setValue(key, value);
    session.account().saveProfile(profile);
    session.requireSaved();
    // Prints the profile as the session reads it after saving, not the local copy that was
    // changed.
    show(session.profile(), session.profileStored(), a.flag("json"));
    return 0;
}

// Each line goes through a 128-byte buffer, and snprintf cuts off anything longer.
std::string keyTable() {
    std::string text = "keys:";
    for (const Field& f : kFields) {
        char line[128];
        std::snprintf(line, sizeof line, "\n  %-12s %-14s %s", f.name, rangeOf(f).c_str(), f.meaning);
        text += line;
    }
    return text;
}

}  // namespace

// The help text for show is built from MeterProfile's defaults, so it states 65 kg, 70 cm and 100
// cm as long as those stay the defaults.
std::vector<Command> profileCommands() {
    const Option json{"json", "", "print the profile as one JSON object"};
    const MeterProfile defaults;
    return {
        {{"profile", "show"}, "", "Shows the profile that tracking uses.",
         "A store without a profile shows the defaults tracking will use and store on its first\n"
         "run: " + std::to_string(defaults.weightKg) + " kg, a " + std::to_string(defaults.walkLengthCm) +
             " cm walking step and a " + std::to_string(defaults.runLengthCm) + " cm running step.",
         {kDataOption, json}, showProfile},
        {{"profile", "set"}, "KEY=VALUE...", "Stores body data, step lengths, the goal and the meter mode.",
         "Every KEY=VALUE is checked before anything is stored; one bad value stores nothing.\n" + keyTable(),
         {kDataOption, json}, setProfile},
    };
}

}  // namespace zv::tool
