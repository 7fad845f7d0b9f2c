// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <mutex>

namespace qm {

// The newest partial translation of one file, handed from the translation
// routine's callback to the run that saves it when stopped. Any thread.
class PartialHolder {
public:
    void set(const QString& text)
    {
        const std::lock_guard guard(m_lock);
        m_value = text;
    }
    QString value() const
    {
        const std::lock_guard guard(m_lock);
        return m_value;
    }

private:
    mutable std::mutex m_lock;
    QString m_value;
};

} // namespace qm
