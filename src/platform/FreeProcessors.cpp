// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreeProcessors.h"

#include "platform/PhysicalCores.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <thread>

namespace qm {

namespace {

// One processor's time in ticks since boot.
struct ProcessorTime {
    qint64 busy = 0;
    qint64 idle = 0;
};

// The "cpuN" lines of /proc/stat: user nice system idle iowait irq softirq
// steal, then the guest times, which user and nice already include. Waiting
// for input or output is idle time: the processor could run a thread.
QHash<int, ProcessorTime> processorTimes(const QByteArray& stat)
{
    QHash<int, ProcessorTime> times;
    for (const QByteArray& line : stat.split('\n')) {
        if (!line.startsWith("cpu") || line.size() < 4 || !std::isdigit(static_cast<unsigned char>(line[3])))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 9)
            continue;
        bool numbered = false;
        const int processor = fields[0].mid(3).toInt(&numbered);
        if (!numbered)
            continue;
        qint64 value[8] = {};
        for (int i = 0; i < 8; ++i)
            value[i] = fields[i + 1].toLongLong();
        times.insert(processor, {value[0] + value[1] + value[2] + value[5] + value[6] + value[7], value[3] + value[4]});
    }
    return times;
}

QByteArray readProcStat()
{
    QFile file(QStringLiteral("/proc/stat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

FreeProcessors::FreeProcessors(int ceiling, std::function<QByteArray()> readStat, std::chrono::milliseconds shortest)
    : m_ceiling(std::max(1, ceiling)),
      m_readStat(readStat ? std::move(readStat) : readProcStat),
      m_shortest(shortest)
{
}

int FreeProcessors::count(const QByteArray& before, const QByteArray& after, const QSet<int>& allowed,
                          const QByteArray& cpuMax, int ceiling)
{
    const QHash<int, ProcessorTime> start = processorTimes(before);
    const QHash<int, ProcessorTime> end = processorTimes(after);
    double idle = 0;
    int listed = 0;
    for (auto it = end.cbegin(); it != end.cend(); ++it) {
        if ((!allowed.isEmpty() && !allowed.contains(it.key())) || !start.contains(it.key()))
            continue;
        ++listed;
        const qint64 busy = std::max<qint64>(0, it->busy - start[it.key()].busy);
        const qint64 rest = std::max<qint64>(0, it->idle - start[it.key()].idle);
        // A processor that counted no tick in the window was not taken.
        idle += busy + rest > 0 ? double(rest) / double(busy + rest) : 1.0;
    }
    // Without readable figures nothing is known to be taken.
    int free = listed > 0 ? static_cast<int>(std::lround(idle)) : ceiling;
    if (const int quota = quotaCpus(cpuMax); quota > 0)
        free = std::min(free, quota);
    return std::clamp(free, 1, std::max(1, ceiling));
}

int FreeProcessors::atStart()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_stat.isEmpty()) {
        m_stat = m_readStat();
        m_since = now;
    }
    if (const auto waited = now - m_since; waited < m_shortest)
        std::this_thread::sleep_for(m_shortest - waited);
    return count(m_stat, m_readStat(), affinityCpus(), ownCpuMax(), m_ceiling);
}

void FreeProcessors::finished()
{
    m_stat = m_readStat();
    m_since = std::chrono::steady_clock::now();
}

} // namespace qm
