#include "Schema.h"

#include <array>
#include <string>

namespace zv::service {
namespace {

// Times are Unix milliseconds; texts are UTF-8. Counters and the week's progress are counted,
// never stored, so they always match the rows.
//
// members: sex 0 unknown, 1 male, 2 female; birthday "yyyy-MM-dd" or empty; height and step
// lengths in cm, 0 for an unknown height; weight in 0.1 kg; week_goal in kcal, steps or metres
// by goal_type 0, 1, 2. current_device is the device bound last: its own uploads are already in
// the handset's progress. devices.bound_at is the latest binding.
// activity: one row per ten-minute slot, slot_minute in minutes since the epoch; calories in
// 0.1 kcal, distance in metres.
constexpr std::array<const char*, 3> kSteps{
    R"sql(
CREATE TABLE members (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    nickname TEXT NOT NULL,
    nickname_key TEXT NOT NULL UNIQUE,
    sex INTEGER NOT NULL DEFAULT 0,
    birthday TEXT NOT NULL DEFAULT '',
    location TEXT NOT NULL DEFAULT '',
    content TEXT NOT NULL DEFAULT '',
    height INTEGER NOT NULL DEFAULT 0,
    weight_tenths INTEGER NOT NULL DEFAULT 0,
    walk_length INTEGER NOT NULL DEFAULT 70,
    run_length INTEGER NOT NULL DEFAULT 90,
    goal_type INTEGER NOT NULL DEFAULT 1,
    week_goal INTEGER NOT NULL DEFAULT 70000,
    level INTEGER NOT NULL DEFAULT 1,
    health_level INTEGER NOT NULL DEFAULT 0,
    bank_balance INTEGER NOT NULL DEFAULT 0,
    findable_nearby INTEGER NOT NULL DEFAULT 0,
    current_device TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    last_seen INTEGER NOT NULL
);
CREATE INDEX members_nickname ON members (nickname);
CREATE INDEX members_last_seen ON members (last_seen);
CREATE INDEX members_location ON members (location, last_seen);
CREATE TABLE devices (
    member_id INTEGER NOT NULL REFERENCES members (id) ON DELETE CASCADE,
    device_id TEXT NOT NULL,
    bound_at INTEGER NOT NULL,
    PRIMARY KEY (member_id, device_id)
);
CREATE TABLE follows (
    id INTEGER PRIMARY KEY,
    follower_id INTEGER NOT NULL REFERENCES members (id) ON DELETE CASCADE,
    following_id INTEGER NOT NULL REFERENCES members (id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL,
    UNIQUE (follower_id, following_id)
);
CREATE INDEX follows_following ON follows (following_id, created_at);
CREATE INDEX follows_follower ON follows (follower_id, created_at);
CREATE TABLE statuses (
    id INTEGER PRIMARY KEY,
    member_id INTEGER NOT NULL REFERENCES members (id) ON DELETE CASCADE,
    content TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX statuses_created ON statuses (created_at, id);
CREATE INDEX statuses_member ON statuses (member_id, created_at);
CREATE TABLE mentions (
    status_id INTEGER NOT NULL REFERENCES statuses (id) ON DELETE CASCADE,
    member_id INTEGER NOT NULL REFERENCES members (id) ON DELETE CASCADE,
    PRIMARY KEY (member_id, status_id)
);
CREATE INDEX mentions_status ON mentions (status_id);
CREATE TABLE comments (
    id INTEGER PRIMARY KEY,
    status_id INTEGER NOT NULL REFERENCES statuses (id) ON DELETE CASCADE,
    member_id INTEGER NOT NULL REFERENCES members (id) ON DELETE CASCADE,
    content TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX comments_status ON comments (status_id, created_at);
CREATE INDEX comments_member ON comments (member_id, created_at);
-- session_stamp is the sender's token for one send: a resent request stores nothing new, and
-- sends without one (NULL) never collide.
CREATE TABLE primsgs (
    id INTEGER PRIMARY KEY,
    sender_id INTEGER NOT NULL REFERENCES members (id) ON DELETE CASCADE,
    recipient_id INTEGER NOT NULL REFERENCES members (id) ON DELETE CASCADE,
    text TEXT NOT NULL,
    session_stamp TEXT,
    created_at INTEGER NOT NULL,
    sender_deleted INTEGER NOT NULL DEFAULT 0,
    recipient_deleted INTEGER NOT NULL DEFAULT 0,
    UNIQUE (sender_id, session_stamp)
);
CREATE INDEX primsgs_recipient ON primsgs (recipient_id, created_at);
CREATE INDEX primsgs_sender ON primsgs (sender_id, created_at);
CREATE TABLE activity (
    member_id INTEGER NOT NULL REFERENCES members (id) ON DELETE CASCADE,
    slot_minute INTEGER NOT NULL,
    device_id TEXT NOT NULL,
    steps INTEGER NOT NULL,
    calories INTEGER NOT NULL,
    distance INTEGER NOT NULL,
    PRIMARY KEY (member_id, slot_minute)
);
CREATE TABLE login_failures (
    subject TEXT NOT NULL,
    at INTEGER NOT NULL
);
CREATE INDEX login_failures_subject ON login_failures (subject, at);
)sql",
    // Statuses and comments take the sender's stamp as private messages do.
    R"sql(
ALTER TABLE statuses ADD COLUMN session_stamp TEXT;
CREATE UNIQUE INDEX statuses_stamp ON statuses (member_id, session_stamp);
ALTER TABLE comments ADD COLUMN session_stamp TEXT;
CREATE UNIQUE INDEX comments_stamp ON comments (member_id, session_stamp);
)sql",
    // picture_ext is the file type ("png", "gif") of the status's attached picture, NULL when
    // it has none.
    R"sql(
ALTER TABLE statuses ADD COLUMN picture_ext TEXT;
)sql",
};

// Splits a step into its statements (none of them holds a semicolon of its own).
std::vector<std::string> statementsOf(const std::string& step) {
    std::vector<std::string> statements;
    std::size_t start = 0;
    for (std::size_t end; (end = step.find(';', start)) != std::string::npos; start = end + 1) {
        const std::string statement = step.substr(start, end - start);
        if (statement.find_first_not_of(" \n\t") != std::string::npos) statements.push_back(statement);
    }
    return statements;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

int Schema::latestVersion() { return static_cast<int>(kSteps.size()); }

std::string Schema::forEngine(const std::string& sql, Database::Engine engine) {
    if (engine == Database::Engine::Sqlite) return sql;
    // SQLite's integers are 64 bits wide and an INTEGER PRIMARY KEY numbers itself.
    std::string out = sql;
    replaceAll(out, "INTEGER", "BIGINT");
    replaceAll(out, "BIGINT PRIMARY KEY", "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    return out;
}

void Schema::migrate(Database& db) {
    for (;;) {
        // Inside the write transaction: instances starting together migrate one after another.
        Transaction transaction(db);
        db.execute(forEngine("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", db.engine()), {});
        const std::int64_t version = asInt(db.scalar("SELECT MAX(version) FROM schema_version", {}));
        if (version > latestVersion()) {
            throw std::runtime_error("the database has schema version " + std::to_string(version) +
                                     "; this service knows up to " + std::to_string(latestVersion()));
        }
        if (version == latestVersion()) return;
        for (const std::string& statement : statementsOf(kSteps[static_cast<std::size_t>(version)])) {
            db.execute(forEngine(statement, db.engine()), {});
        }
        // The count of committed changes that every instance reads (the embedded engine counts
        // in the process that owns the file).
        if (version == 0 && db.engine() == Database::Engine::Postgresql) {
            db.execute("CREATE SEQUENCE store_changes", {});
        }
        db.execute("INSERT INTO schema_version (version) VALUES (?)", {version + 1});
        transaction.commit();
    }
}

}  // namespace zv::service
