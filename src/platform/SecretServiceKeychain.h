// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Keychain.h"

namespace qm {

// The keychain on Linux: QtKeychain over the Secret Service (GNOME Keyring,
// KWallet). Its plain-text fallback stays off, so without a running secret
// service every call fails.
class SecretServiceKeychain final : public Keychain {
public:
    // Items of the application's own service, or of another named service
    // (the phone link keeps its pairing key under a service of its own).
    explicit SecretServiceKeychain(QString service = Keychain::serviceName());

    void read(const QString& account, Completion done) override;
    void write(const QString& account, const QString& secret, Completion done) override;
    void remove(const QString& account, Completion done) override;

private:
    QString m_service;
};

} // namespace qm
