// SPDX-License-Identifier: GPL-3.0-or-later
// The two secrets of the settings store. They live only in the keychain: never
// in the user defaults, a file or the log. The published value is always what
// the keychain holds, so a failed save can never leave the application using
// (or the user believing in) a key that was not stored.
#include "core/settings/AppSettings.h"

#include "core/settings/AppSettingsSecret.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "platform/Keychain.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace qm {

QString AppSettings::braveSearchAPIKey() const
{
    return m_brave->value;
}

void AppSettings::setBraveSearchAPIKey(const QString& key)
{
    saveSecret(*m_brave, key, {});
}

void AppSettings::setBraveSearchAPIKey(const QString& key, SaveCompletion done)
{
    saveSecret(*m_brave, key, std::move(done));
}

QString AppSettings::deepSearchAPIKey() const
{
    return m_deepSearch->value;
}

void AppSettings::setDeepSearchAPIKey(const QString& key)
{
    saveSecret(*m_deepSearch, key, {});
}

void AppSettings::setDeepSearchAPIKey(const QString& key, SaveCompletion done)
{
    saveSecret(*m_deepSearch, key, std::move(done));
}

QString AppSettings::keychainError() const
{
    return m_keychainErrorKey.isEmpty() ? QString() : localized(m_keychainErrorKey);
}

void AppSettings::moveAndLoadSecrets()
{
    for (Secret* secret : {m_brave.get(), m_deepSearch.get()}) {
        moveLegacySecret(*secret);
        loadSecret(*secret);
    }
}

// A key that an earlier version kept in the user defaults goes to the
// keychain; the defaults copy is removed only once the keychain holds it, so a
// failed move is tried again at the next start.
void AppSettings::moveLegacySecret(Secret& secret)
{
    const QString legacy = secret.legacyKey->read(*m_defaults);
    if (legacy.isEmpty())
        return;
    const TextSetting* legacyKey = secret.legacyKey;
    saveSecret(secret, legacy, [this, legacyKey](bool saved) {
        if (saved)
            legacyKey->remove(*m_defaults);
    });
}

void AppSettings::saveSecret(Secret& secret, const QString& value, SaveCompletion done)
{
    secret.queue.push_back({Secret::Operation::Kind::Save, value, std::move(done)});
    pumpSecret(secret);
}

void AppSettings::loadSecret(Secret& secret)
{
    secret.queue.push_back({Secret::Operation::Kind::Load, {}, {}});
    pumpSecret(secret);
}

void AppSettings::pumpSecret(Secret& secret)
{
    if (secret.busy || secret.queue.empty())
        return;
    Secret::Operation operation = std::move(secret.queue.front());
    secret.queue.pop_front();
    secret.busy = true;

    QPointer<AppSettings> self(this);
    Secret* target = &secret;
    const auto finish = [self, target] {
        if (!self)
            return;
        target->busy = false;
        self->pumpSecret(*target);
    };

    if (operation.kind == Secret::Operation::Kind::Load) {
        // A failed query reads as no key; it is not reported.
        m_keychain->read(secret.account, [self, target, finish](const Keychain::Result& result) {
            if (self)
                self->publishSecret(*target, result.ok() ? result.value : QString());
            finish();
        });
        return;
    }

    const QString value = operation.value;
    auto completed = [self, target, value, done = std::move(operation.done), finish](const Keychain::Result& result) {
        // Removing an item that does not exist is no error.
        const bool saved = result.ok() || (value.isEmpty() && result.status == Keychain::Result::Status::NotFound);
        if (self) {
            if (saved) {
                self->publishSecret(*target, value);
                if (self->m_keychainErrorKey == QLatin1String(target->failureText))
                    self->setKeychainError({});
            } else {
                // The platform status code alone: the key's text is never logged.
                QuillmarshLog::app.error(QStringLiteral("AppSettings: keychain write for %1 key failed (%2)")
                                             .arg(QLatin1String(target->logName))
                                             .arg(result.platformStatus));
                self->setKeychainError(QString::fromLatin1(target->failureText));
            }
        }
        if (done)
            done(saved);
        finish();
    };
    // A non-empty key replaces the item in one write, so a failed write leaves
    // the previous key in place rather than no key at all.
    if (value.isEmpty())
        m_keychain->remove(secret.account, std::move(completed));
    else
        m_keychain->write(secret.account, value, std::move(completed));
}

void AppSettings::publishSecret(Secret& secret, const QString& value)
{
    if (secret.value == value)
        return;
    secret.value = value;
    emit(this->*secret.changed)();
    emit objectWillChange();
}

void AppSettings::setKeychainError(const QString& messageKey)
{
    if (m_keychainErrorKey == messageKey)
        return;
    m_keychainErrorKey = messageKey;
    emit keychainErrorChanged();
}

} // namespace qm
