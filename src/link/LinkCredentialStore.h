// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/QMLinkCredential.h"
#include "link/QMLinkError.h"

#include <QString>

#include <functional>
#include <optional>

namespace qm {

class Keychain;

// The one keyring item of the pairing (service
// "com.korventhal.quillmarsh.paired-device.v1", account "peer"), holding the
// credential's JSON. Without a secret service every call fails: the secret is
// never written to a file. Calls complete on the main thread.
class LinkCredentialStore {
public:
    using Loaded = std::function<void(std::optional<QMLinkCredential>, std::optional<QMLinkError>)>;
    using Done = std::function<void(std::optional<QMLinkError>)>;

    // `keychain` must be a keychain of the pairing service above.
    explicit LinkCredentialStore(Keychain& keychain);

    static QString serviceName();
    static QString accountName();

    // The stored credential, none when there is no item, or the error.
    void load(Loaded done);
    void save(const QMLinkCredential& credential, Done done);
    // No item counts as done.
    void remove(Done done);

private:
    Keychain& m_keychain;
};

} // namespace qm
