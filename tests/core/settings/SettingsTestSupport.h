// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AppSettings.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"

#include <QJsonValue>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

namespace qm::test {

// The everyday setting for a store test: its own in-memory defaults and keychain.
struct SettingsFixture {
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;

    std::unique_ptr<AppSettings> start(AppSettingsRoles roles = {})
    {
        return std::make_unique<AppSettings>(defaults, keychain, std::move(roles));
    }
    QJsonValue raw(const QString& key) const { return defaults.value(key).value_or(QJsonValue(QJsonValue::Undefined)); }
};

// Every line the application logger wrote so far in this test process.
QString loggedText();

// A keychain whose calls complete only when the test says so, like the real
// one, which answers later on the main thread.
class DeferredKeychain final : public Keychain {
public:
    struct Call {
        enum class Kind { Read, Write, Remove } kind;
        QString account;
        QString secret;
        Completion done;
    };

    void read(const QString& account, Completion done) override;
    void write(const QString& account, const QString& secret, Completion done) override;
    void remove(const QString& account, Completion done) override;

    std::size_t pending() const { return m_calls.size(); }
    const Call& next() const { return m_calls.front(); }
    // Completes the oldest call; writes and removals succeed unless a failure
    // status is given; reads return the item, if any.
    void completeNext(int failureStatus = 0);
    void completeAll();
    QHash<QString, QString> items;

private:
    std::deque<Call> m_calls;
};

} // namespace qm::test
