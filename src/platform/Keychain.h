// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

namespace qm {

// Generic-password items of the application's keychain service (the Secret
// Service on Linux). Calls complete asynchronously on the main thread through
// `done`. When no secret service is reachable a call fails: a secret is never
// kept anywhere else.
class Keychain {
public:
    struct Result {
        enum class Status { Ok, NotFound, Failed };
        Status status = Status::Failed;
        QString value;          // the secret, for a successful read
        int platformStatus = 0; // the keychain's own error code, the only detail ever logged
        bool ok() const { return status == Status::Ok; }
    };
    using Completion = std::function<void(const Result&)>;

    virtual ~Keychain() = default;
    virtual void read(const QString& account, Completion done) = 0;
    virtual void write(const QString& account, const QString& secret, Completion done) = 0;
    virtual void remove(const QString& account, Completion done) = 0;

    // The service name of every item: the application's bundle identifier.
    static QString serviceName();

    // The real keychain (QtKeychain over the Secret Service).
    static Keychain& system();
};

} // namespace qm
