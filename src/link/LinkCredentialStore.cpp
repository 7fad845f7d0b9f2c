// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkCredentialStore.h"

#include "base/Json.h"
#include "link/LinkTexts.h"
#include "platform/Keychain.h"

namespace qm {

// Turns keychain results into callbacks that carry an error only when the operation missed its
// goal. Each method works on the same single account, and load parses the JSON that save wrote.
// The callbacks hold `done` but not this store, so a reply does not depend on the store still
// existing; the keychain is held by reference and must outlive the store.
LinkCredentialStore::LinkCredentialStore(Keychain& keychain) : m_keychain(keychain) {}

QString LinkCredentialStore::serviceName()
{
    return QStringLiteral("com.korventhal.quillmarsh.paired-device.v1");
}

QString LinkCredentialStore::accountName()
{
    return QStringLiteral("peer");
}

void LinkCredentialStore::load(Loaded done)
{
    m_keychain.read(accountName(), [done = std::move(done)](const Keychain::Result& result) {
        // Tested before ok(), so that a missing item reads as "not paired" and not as a keychain
        // that failed to open.
        if (result.status == Keychain::Result::Status::NotFound) {
            done(std::nullopt, std::nullopt);
            return;
        }
        if (!result.ok()) {
            done(std::nullopt, QMLinkError(linktext::keyOpenFailed));
            return;
        }
        try {
            done(QMLinkCredential::fromJson(result.value.toUtf8()), std::nullopt);
        } catch (const json::JsonError&) {
            // A damaged item is left as it is: replacing it would silently
            // unpair the phone.
            done(std::nullopt, QMLinkError(linktext::keyDamaged));
        }
    });
}

void LinkCredentialStore::save(const QMLinkCredential& credential, Done done)
{
    // The credential becomes JSON before this call returns, so the caller's object need not live
    // until the callback.
    m_keychain.write(accountName(), QString::fromUtf8(credential.toJson()),
                     [done = std::move(done)](const Keychain::Result& result) {
                         done(result.ok() ? std::nullopt : std::optional(QMLinkError(linktext::keySaveFailed)));
                     });
}

void LinkCredentialStore::remove(Done done)
{
    m_keychain.remove(accountName(), [done = std::move(done)](const Keychain::Result& result) {
        const bool gone = result.ok() || result.status == Keychain::Result::Status::NotFound;
        done(gone ? std::nullopt : std::optional(QMLinkError(linktext::keyDeleteFailed)));
    });
}

} // namespace qm
