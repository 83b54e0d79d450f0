/*
 * Checks sign-ins against argon2id hashes in the database and caches success as a keyed digest per
 * member and a name-to-member map, both behind one mutex. authenticate tries the cached proof
 * first, then looks the member up, re-checks the proof, throttles, and only then runs the slow
 * hash check. Failures are written to login_failures twice, under the subject and under the client
 * address, and throttle refuses when either count reaches the limit within the last minute. forget
 * must be called when a password changes so no cached proof or name survives it.
 */
#include "Authenticator.h"

#include <optional>
#include <stdexcept>

#include "ApiError.h"
#include "MemberIdentity.h"

namespace zv::service {
namespace {

// A name that memberIdOfUserName turns into an id is looked up by id; any other name is tried as
// the e-mail.
std::vector<SqlRow> findMember(Database& db, const std::string& name) {
    if (const auto id = memberIdOfUserName(name)) {
        return db.query("SELECT id, password_hash FROM members WHERE id = ?", {*id});
    }
    return db.query("SELECT id, password_hash FROM members WHERE email = ?", {name});
}

}  // namespace

// The digest key is made fresh in each process, so proofs never outlive a restart; the decoy is
// hashed at the same cost so an unknown name costs as much as a known one.
Authenticator::Authenticator(Cost cost) : cost_(cost) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
    crypto_generichash_keygen(key_.data());
    decoyHash_ = hash("decoy password, never anyone's");
}

std::string Authenticator::hash(const std::string& password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost_.operations, cost_.memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("out of memory hashing a password");
    }
    return out;
}

// The cost settings are read from the stored string, so hashes made with another Cost still
// verify.
bool Authenticator::verify(const std::string& storedHash, const std::string& password) const {
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

Authenticator::Digest Authenticator::proofOf(std::int64_t memberId, const std::string& storedHash,
                                             const std::string& password) const {
    // The stored hash is part of the proof, so a changed password invalidates it anywhere.
    const std::string message = std::to_string(memberId) + '\n' + storedHash + '\n' + password;
    Digest digest;
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), key_.data(), key_.size());
    return digest;
}

void Authenticator::throttle(Database& db, const std::string& subject, const std::string& clientAddress,
                             std::int64_t nowMs) {
    const std::int64_t since = nowMs - kFailureWindowMs;
    // Taking the larger of the two counts refuses when either the subject or the address alone has
    // reached kMaxFailuresPerWindow.
    const std::int64_t failures = asInt(db.scalar(
        "SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM login_failures WHERE subject = ? AND at > ? "
        "UNION ALL SELECT COUNT(*) FROM login_failures WHERE subject = ? AND at > ?) AS counts",
        {subject, since, "address:" + clientAddress, since}));
    if (failures >= kMaxFailuresPerWindow) {
        throw ApiError(ErrorCode::TooManyAttempts, "too many failed sign-ins; try again in a minute");
    }
}

// Prunes expired rows and adds both failure rows in one transaction, so the table holds only the
// current window's failures.
void Authenticator::recordFailure(Database& db, const std::string& subject, const std::string& clientAddress,
                                  std::int64_t nowMs) {
    Transaction transaction(db);
    db.execute("DELETE FROM login_failures WHERE at <= ?", {nowMs - kFailureWindowMs});
    db.execute("INSERT INTO login_failures (subject, at) VALUES (?, ?), (?, ?)",
               {subject, nowMs, "address:" + clientAddress, nowMs});
    transaction.commit();
}

std::int64_t Authenticator::authenticate(Database& db, const std::string& name, const std::string& password,
                                         const std::string& clientAddress, std::int64_t nowMs) {
    std::optional<Known> known;
    {
        std::lock_guard lock(mutex_);
        // The entry is copied out so the digest is computed without holding the lock.
        if (const auto found = known_.find(name); found != known_.end()) known = found->second;
    }
    if (known) {
        const Digest proof = proofOf(known->id, known->storedHash, password);
        std::lock_guard lock(mutex_);
        const auto found = proofs_.find(known->id);
        if (found != proofs_.end() && found->second.expiresMs > nowMs &&
            sodium_memcmp(found->second.digest.data(), proof.data(), proof.size()) == 0) {
            return known->id;
        }
    }
    // Reached on a miss, an expired proof or a wrong password; known_ may have been cleared while
    // the proof still stands, hence the second proof check below.
    const auto rows = findMember(db, name);
    // A known member's failures count under the id, so the e-mail and the user name share them.
    const std::string subject = rows.empty() ? "name:" + name : "member:" + asText(rows[0][0]);
    if (!rows.empty()) {
        const std::int64_t id = asInt(rows[0][0]);
        const std::string storedHash = asText(rows[0][1]);
        const Digest proof = proofOf(id, storedHash, password);
        {
            std::lock_guard lock(mutex_);
            const auto found = proofs_.find(id);
            if (found != proofs_.end() && found->second.expiresMs > nowMs &&
                sodium_memcmp(found->second.digest.data(), proof.data(), proof.size()) == 0) {
                return id;
            }
        }
        // Throttling comes before the slow check, so refused attempts spend no hashing time; a
        // refusal here records no new failure.
        throttle(db, subject, clientAddress, nowMs);
        if (verify(storedHash, password)) {
            std::lock_guard lock(mutex_);
            proofs_[id] = Proof{proof, nowMs + kProofLifetimeMs};
            // Like the other caches, known_ is emptied whole when full; dropped names simply take
            // the database path again.
            if (known_.size() >= kMaxKnown) known_.clear();
            known_[name] = Known{id, storedHash};
            return id;
        }
    } else {
        throttle(db, subject, clientAddress, nowMs);
        // The result is ignored: this only evens out the time, and the request always fails below.
        verify(decoyHash_, password);
    }
    recordFailure(db, subject, clientAddress, nowMs);
    throw ApiError(ErrorCode::WrongCredentials, "wrong user name or password");
}

void Authenticator::forget(std::int64_t memberId) {
    std::lock_guard lock(mutex_);
    proofs_.erase(memberId);
    // Both the e-mail and the user name may map to the member, so every entry with that id goes.
    std::erase_if(known_, [&](const auto& entry) { return entry.second.id == memberId; });
}

// The first sighting, and the first after the map was emptied for being full, always answers true;
// later ones answer true only once resolutionMs has passed since the last true.
bool Authenticator::markSeen(std::int64_t memberId, std::int64_t nowMs, std::int64_t resolutionMs) {
    std::lock_guard lock(mutex_);
    if (seenWritten_.size() >= kMaxKnown) seenWritten_.clear();
    auto [entry, added] = seenWritten_.try_emplace(memberId, nowMs);
    if (!added && nowMs - entry->second < resolutionMs) return false;
    entry->second = nowMs;
    return true;
}

}  // namespace zv::service
