// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileReveal.h"

#include <QStringList>

#include <mutex>

namespace qm {

// Records the files it was asked to show, for tests.
class InMemoryFileReveal final : public FileReveal {
public:
    void reveal(const QString& path) override
    {
        const std::lock_guard guard(m_lock);
        m_revealed.append(path);
    }
    QStringList revealed() const
    {
        const std::lock_guard guard(m_lock);
        return m_revealed;
    }

private:
    mutable std::mutex m_lock;
    QStringList m_revealed;
};

} // namespace qm
