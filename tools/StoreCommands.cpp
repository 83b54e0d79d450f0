/*
 * Implements the commands that read the local record store: records, export and payload, plus
 * decode, which needs no store. Each command first rejects unexpected operands and then opens a
 * StoreSession on the --data path. It reads ADByMins records for a day or a range, through the
 * account or ZVBusinessFuction, and prints them as a table, CSV, JSON or hex. decode turns a
 * payload given as hex or as a file back into records. records pins a manual run loop to a chosen
 * moment before opening the store, so the account's day and week sums are read as of that moment.
 */
#include "StoreCommands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Hex.h"
#include "Json.h"
#include "RecordOutput.h"
#include "StoreSession.h"
#include "UsageError.h"
#include "motion/ZVBusinessFuction.h"
#include "payload/ActivityPayload.h"
#include "platform/LocalTime.h"
#include "platform/ManualRunLoop.h"

namespace zv::tool {
namespace {

using platform::Date;


int records(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("records takes no operand");
    const Date now = platform::RunLoop::currentTime();
    // With no --day, the day is today, starting at local midnight.
    Date day = platform::startOfLocalDay(now);
    if (auto text = a.text("day")) day = parseDayOption("day", *text);
    // The sums are those the app would show on that day: at its end, or now for today.
    const Date asOf = day == platform::startOfLocalDay(now) ? now : platform::endOfLocalDay(day);
    // Installed before the store is opened, so anything that asks the run loop for the time during
    // the session gets asOf. For yesterday that is the end of yesterday.
    platform::ManualRunLoop loop(asOf);
    platform::ScopedMainRunLoop installed(loop);
    StoreSession session(a.text("data"));
    data::ZVAccount& account = session.account();
    std::vector<data::ADByMins> records = account.adByMinsAtDate(day);
    std::reverse(records.begin(), records.end());  // oldest first reads best in a listing

    const std::string dayText = platform::formatDate(day, "yyyy-MM-dd");
    if (a.flag("json")) {
        Json out{{"day", dayText},
                 {"day_sums",
                  {{"steps", account.currentDayStepCount},
                   {"calories_0_1kcal", account.currentDayCalorie},
                   {"distance_dm", account.currentDayDistance}}},
                 {"week_sums",
                  {{"steps", account.currentWeekStepCount},
                   {"calories_0_1kcal", account.currentWeekCalorie},
                   {"distance_dm", account.currentWeekDistance}}}};
        Json& list = out["records"] = Json::array();
        for (const auto& r : records) {
            list.push_back(recordJson(r.caseDate, r.aMinsStepsCounts, r.aMinsCalorie, r.aMinsDistance));
        }
        std::printf("%s\n", jsonText(out).c_str());
        return 0;
    }
    std::printf("day %s\n", dayText.c_str());
    // Both text and JSON forms print the day sums and the sums of the week before that day,
    // straight from the account's fields.
    std::printf("day sums             %d steps, %d dm, %d (0.1 kcal)\n", account.currentDayStepCount,
                account.currentDayDistance, account.currentDayCalorie);
    std::printf("week sums before it  %d steps, %d dm, %d (0.1 kcal)\n\n", account.currentWeekStepCount,
                account.currentWeekDistance, account.currentWeekCalorie);
    std::printf("%-23s %7s %17s %12s\n", "caseDate", "steps", "calories_0_1kcal", "distance_dm");
    for (const auto& r : records) {
        std::printf("%-23s %7d %17d %12d\n", caseDateText(r.caseDate).c_str(), r.aMinsStepsCounts, r.aMinsCalorie,
                    r.aMinsDistance);
    }
    return 0;
}

int exportRecords(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("export takes no operand");
    const std::string format = a.text("format").value_or("csv");
    if (format != "csv" && format != "json") throw UsageError("--format: csv or json, not \"" + format + "\"");
    // With neither bound given, the range runs from Date::min to Date::max and takes in every
    // stored record.
    const Date from = a.text("from") ? parseDayOption("from", *a.text("from")) : Date::min();
    // The last millisecond of the --to day: the next day's start, found 36 hours on so that
    // a daylight-saving day of 23 or 25 hours lands there too, less one millisecond.
    const Date to = a.text("to") ? platform::startOfLocalDay(parseDayOption("to", *a.text("to")) +
                                                             std::chrono::hours(36)) -
                                       platform::Duration(1)
                                 : Date::max();
    // For example, --from set to a day after --to, which would select nothing.
    if (from > to) throw UsageError("--from is after --to");
    StoreSession session(a.text("data"));
    const auto records = motion::ZVBusinessFuction::recordsInRange(session.store(), from, to);
    if (format == "csv") {
        std::printf("caseDate,steps,calories_0_1kcal,distance_dm\n");
        for (const auto& r : records) {
            std::printf("%s,%d,%d,%d\n", caseDateText(r.caseDate).c_str(), r.aMinsStepsCounts, r.aMinsCalorie,
                        r.aMinsDistance);
        }
        return 0;
    }
    // Each record after the first is preceded by a comma, so an empty range prints "[" and "]" on
    // two lines.
    std::printf("[");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Json record = recordJson(records[i].caseDate, records[i].aMinsStepsCounts, records[i].aMinsCalorie,
                                       records[i].aMinsDistance);
        std::printf("%s\n%s", i ? "," : "", jsonText(record).c_str());
    }
    std::printf("\n]\n");
    return 0;
}

int payload(const Arguments& a) {
    if (!a.positionals().empty()) throw UsageError("payload takes no operand");
    std::optional<Date> since;
    if (auto text = a.text("since")) since = parseDateTimeOption("since", *text);
    StoreSession session(a.text("data"));
    // Without --since, the payload starts at the profile's last upload time and ends now.
    const Date from = since.value_or(session.account().profile().sport_upload_date);
    const Date to = platform::RunLoop::currentTime();
    const auto bytes = motion::ZVBusinessFuction::assembleUploadData(session.store(), from, to);
    // The record count comes from a second query over the same range. When no bytes are assembled,
    // JSON shows hex as null and the text form writes a note on stderr. Both exit 0.
    const std::size_t count = motion::ZVBusinessFuction::recordsInRange(session.store(), from, to).size();
    if (a.flag("json")) {
        const Json out{{"since", caseDateText(from)},
                       {"records", count},
                       {"hex", bytes ? Json(toHex(*bytes)) : Json(nullptr)}};
        std::printf("%s\n", jsonText(out).c_str());
    } else if (bytes) {
        std::printf("%s\n", toHex(*bytes).c_str());
    } else {
        std::fprintf(stderr, "no records to upload since %s\n", caseDateText(from).c_str());
    }
    return 0;
}

int decode(const Arguments& a) {
    if (a.positionals().size() != 1) throw UsageError("expected one HEX|FILE");
    const std::string& input = a.positionals()[0];
    std::vector<std::uint8_t> bytes;
    std::error_code ec;
    // The error_code overload keeps a bad path from throwing: anything that is not a regular file
    // is tried as hex.
    if (std::filesystem::is_regular_file(input, ec)) {
        std::ifstream file(input, std::ios::binary);
        if (!file) throw UsageError("cannot read " + input);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // A file holds either the hex text that `zelvan payload` prints or the raw bytes.
        auto hex = fromHex(content);
        // File content that does not parse as hex is taken as raw bytes instead.
        bytes = hex ? *hex : std::vector<std::uint8_t>(content.begin(), content.end());
    } else {
        auto hex = fromHex(input);
        if (!hex) throw UsageError("neither a file nor hex digits: \"" + input + "\"");
        bytes = *hex;
    }
    const auto decoded = payload::ActivityPayload::decode(bytes);
    // A payload that fails to decode is a UsageError, which gives the exit code 2 that the help
    // text states.
    if (!decoded.ok()) throw UsageError("malformed payload: " + decoded.error);
    if (a.flag("json")) {
        Json out = Json::array();
        for (const auto& r : decoded.records) out.push_back(recordJson(r.caseDate, r.steps, r.calorie, r.distance));
        std::printf("%s\n", jsonText(out).c_str());
        return 0;
    }
    std::printf("%-23s %7s %17s %12s\n", "caseDate", "steps", "calories_0_1kcal", "distance_dm");
    for (const auto& r : decoded.records) {
        std::printf("%-23s %7d %17d %12d\n", caseDateText(r.caseDate).c_str(), r.steps, r.calorie, r.distance);
    }
    return 0;
}

// Shared by records and payload. decode has its own json option with a different description.
const Option kJson{"json", "", "print JSON"};

}  // namespace

std::vector<Command> storeCommands() {
    return {
        {{"records"}, "", "Lists a day's records with the day's sums and the week's sums before that day.",
         "The week starts on Monday.",
         {{"day", "YYYY-MM-DD", "the local day (default today)"}, kDataOption, kJson}, records},
        {{"export"}, "", "Writes every record in the range, oldest first, one per line.",
         "The CSV header is caseDate,steps,calories_0_1kcal,distance_dm.",
         {{"format", "csv|json", "the output format (default csv)"},
          {"from", "YYYY-MM-DD", "the first local day (default: the oldest record)"},
          {"to", "YYYY-MM-DD", "the last local day (default: the newest record)"},
          kDataOption},
         exportRecords},
        {{"payload"}, "", "Prints, as hex, the upload payload of the records since a time.",
         "The payload dates records to the minute, and records after the first of a run 600 s apart.",
         {{"since", "\"YYYY-MM-DD HH:MM:SS\"", "local time to start from (default: the profile's last upload)"},
          kDataOption, kJson},
         payload},
        {{"decode"}, "HEX|FILE", "Turns an upload payload back into records.",
         "HEX is the payload as hex digits; FILE holds the hex or the raw bytes. A malformed payload\n"
         "is an error (exit code 2).",
         {{"json", "", "print a JSON array"}}, decode},
    };
}

}  // namespace zv::tool
