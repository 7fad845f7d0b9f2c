// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>

#include <sched.h>

#include <map>
#include <vector>

namespace qm::test {

// Each thread of this process by its id and the processors it may run on,
// as the kernel lists them ("3", "0-4", "0,2").
inline std::map<QString, QString> threadProcessors()
{
    std::map<QString, QString> threads;
    for (const QString& thread : QDir(u"/proc/self/task"_qs).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(u"/proc/self/task/"_qs + thread + u"/status"_qs);
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Cpus_allowed_list:"))
                threads[thread] = QString::fromLatin1(line.mid(18).trimmed());
        }
    }
    return threads;
}

// The processors of the threads that are in `now` and were not in `before`.
inline std::vector<QString> startedSince(const std::map<QString, QString>& before,
                                         const std::map<QString, QString>& now)
{
    std::vector<QString> started;
    for (const auto& [thread, processors] : now) {
        if (!before.count(thread))
            started.push_back(processors);
    }
    return started;
}

// The one processor of a list that names one, else -1.
inline int onlyProcessor(const QString& processors)
{
    bool one = false;
    const int processor = processors.toInt(&one);
    return one ? processor : -1;
}

// The processors the calling thread may run on.
inline cpu_set_t processorsOfThisThread()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
}

// Narrows the calling thread (and the threads it starts after) to the first
// `count` processors of its own; answers them, or none when it has fewer.
// An engine that reads its processors on that thread sees those alone, so a
// test's pool stays small on a machine the suite's parallel run loads.
inline QSet<int> narrowThisThread(int count)
{
    const cpu_set_t mine = processorsOfThisThread();
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    QSet<int> kept;
    for (int processor = 0; processor < CPU_SETSIZE && kept.size() < count; ++processor) {
        if (CPU_ISSET(processor, &mine)) {
            CPU_SET(processor, &narrowed);
            kept.insert(processor);
        }
    }
    if (kept.size() < count || sched_setaffinity(0, sizeof narrowed, &narrowed) != 0)
        return {};
    return kept;
}

} // namespace qm::test
