// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Keychain.h"

#include <QHash>

#include <functional>
#include <mutex>

namespace qm {

// A keychain held in memory for tests. Calls complete before they return.
// `failWritesWith` makes every later write and removal fail with that platform
// status (0 turns failures off again).
class InMemoryKeychain final : public Keychain {
public:
    void read(const QString& account, Completion done) override;
    void write(const QString& account, const QString& secret, Completion done) override;
    void remove(const QString& account, Completion done) override;

    void failWritesWith(int platformStatus);
    std::optional<QString> stored(const QString& account) const;
    int writeCount() const;

private:
    Result change(const std::function<Result::Status()>& apply);

    mutable std::mutex m_mutex;
    QHash<QString, QString> m_items;
    int m_failStatus = 0;
    int m_writes = 0;
};

} // namespace qm
