// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace qm::test {

// Thread-safe record of the status texts an engine reports through a callback.
class StatusLog {
public:
    std::function<void(const QString&)> callback()
    {
        return [this](const QString& text) {
            std::lock_guard lock(m_mutex);
            m_texts.append(text);
        };
    }
    QStringList texts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_texts;
};

} // namespace qm::test
