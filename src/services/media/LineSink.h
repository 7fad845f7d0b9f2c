// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

namespace qm::MediaDownloader {

// The text pieces read from one helper stream, shared by the pipe's reader and
// the task that runs the helper. Readers take a copy and work on it unlocked.
class LineSink {
public:
    void append(const QString& piece)
    {
        const std::lock_guard guard(m_lock);
        m_storage.append(piece);
    }
    QStringList pieces() const
    {
        const std::lock_guard guard(m_lock);
        return m_storage;
    }
    // The pieces joined with nothing between them (the helper's error text).
    QString joined() const { return pieces().join(QString()); }

private:
    mutable std::mutex m_lock;
    QStringList m_storage;
};

} // namespace qm::MediaDownloader
