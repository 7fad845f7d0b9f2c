// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <mutex>

namespace qm::internal {

// Collects one output stream of a child in memory. Appended to by the thread
// that reads the pipe, read by the task that ran the child; both under the lock.
class ChildOutputSink {
public:
    void append(const QByteArray& chunk);
    QByteArray data() const;
    qsizetype size() const;

private:
    mutable std::mutex m_lock;
    QByteArray m_storage;
};

} // namespace qm::internal
