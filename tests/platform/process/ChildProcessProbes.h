// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/process/ChildProcessOptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include <sys/types.h>

namespace qm::test {

// Signals `promise` once a line containing `word` has come through the pipe.
inline ChildProcessOptions::ChunkCallback whenSeen(const QByteArray& word, std::promise<void>& promise)
{
    auto seen = std::make_shared<QByteArray>();
    return [word, &promise, seen](const QByteArray& chunk) {
        const bool before = seen->contains(word);
        seen->append(chunk);
        if (!before && seen->contains(word))
            promise.set_value();
    };
}

// Whether `pid` has ended (gone, or a zombie waiting to be reaped).
inline bool isGone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const char state = line.at(line.lastIndexOf(')') + 2);
    return state == 'Z' || state == 'X';
}

// The process id a child script wrote to `file`; 0 when there is none.
inline pid_t recordedPid(const QString& file)
{
    QFile recorded(file);
    return recorded.open(QIODevice::ReadOnly) ? recorded.readAll().trimmed().toInt() : 0;
}

// Whether `pid` is gone within a few seconds: a killed process is gone at once.
inline bool goneSoon(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!isGone(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    return isGone(pid);
}

} // namespace qm::test
