#pragma once

#include <sodium.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Database.h"

namespace zv::service {

// How much work and memory one password hash takes: the defaults for real use; tests choose
// the minimum.
struct PasswordCost {
    unsigned long long operations = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    std::size_t memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;
};

// Passwords and who is asking. Passwords are kept as argon2id hashes. Every operation that
// acts for a member sends the password again, and argon2id is slow on purpose, so after one
// successful check the process keeps a short-lived proof per member: a keyed hash of the
// stored hash and the password under a key that never leaves the process, compared in
// constant time. Failed logins are counted per member and per client address in the
// database, so every instance of the service sees them.
class Authenticator {
public:
    using Cost = PasswordCost;
    static constexpr std::int64_t kProofLifetimeMs = 10 * 60 * 1000;
    static constexpr std::int64_t kFailureWindowMs = 60 * 1000;
    static constexpr int kMaxFailuresPerWindow = 10;

    explicit Authenticator(Cost cost = {});

    std::string hash(const std::string& password) const;

    // The id of the member named by `name` (the sign-in e-mail or the user name) with this
    // password. Throws ApiError: WrongCredentials (an unknown member and a wrong password read
    // the same) or TooManyAttempts.
    std::int64_t authenticate(Database& db, const std::string& name, const std::string& password,
                              const std::string& clientAddress, std::int64_t nowMs);

    // Forgets the proofs of a member whose password changed.
    void forget(std::int64_t memberId);
    // Whether the member's last-seen mark is due to be written again: at most once per
    // `resolutionMs` from this process, so most requests write nothing and read nothing.
    bool markSeen(std::int64_t memberId, std::int64_t nowMs, std::int64_t resolutionMs);

private:
    using Digest = std::array<unsigned char, crypto_generichash_BYTES>;
    struct Proof {
        Digest digest;
        std::int64_t expiresMs;
    };

    Digest proofOf(std::int64_t memberId, const std::string& storedHash, const std::string& password) const;
    bool verify(const std::string& storedHash, const std::string& password) const;
    void throttle(Database& db, const std::string& subject, const std::string& clientAddress, std::int64_t nowMs);
    void recordFailure(Database& db, const std::string& subject, const std::string& clientAddress, std::int64_t nowMs);

    Cost cost_;
    std::array<unsigned char, crypto_generichash_KEYBYTES> key_;
    // Verified against when the member is unknown, so both answers take as long.
    std::string decoyHash_;
    // A member as found by a name; names and password hashes never change once a member
    // exists, so a verified request needs no database lookup to be checked again.
    struct Known {
        std::int64_t id;
        std::string storedHash;
    };
    static constexpr std::size_t kMaxKnown = 100000;
    std::mutex mutex_;
    std::unordered_map<std::int64_t, Proof> proofs_;
    std::unordered_map<std::string, Known> known_;
    std::unordered_map<std::int64_t, std::int64_t> seenWritten_;
};

}  // namespace zv::service
