// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Keychain.h"

namespace qm {

// The keychain on Linux: QtKeychain over the Secret Service (GNOME Keyring,
// KWallet). Its plain-text fallback stays off, so without a running secret
// service every call fails.
class SecretServiceKeychain final : public Keychain {
public:
    void read(const QString& account, Completion done) override;
    void write(const QString& account, const QString& secret, Completion done) override;
    void remove(const QString& account, Completion done) override;
};

} // namespace qm
