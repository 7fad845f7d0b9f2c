// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FreeProcessors.h"

#include "platform/PhysicalCores.h"

#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace qm {

namespace {

// One processor's time in ticks since boot.
struct ProcessorTime {
    quint64 busy = 0;
    quint64 niced = 0;
    quint64 idle = 0;
};

// The share of a processor that a busy program at a positive nice level keeps
// beside one of our threads at nice 0. Measured one busy loop against another
// on one processor: nice 19 kept 2 % of it, nice 10 kept 10 %, nice 5 kept
// 25 % and nice 0 half. The kernel's "nice" column does not say which level,
// so niced time counts as the share the middle level, nice 10, keeps: four
// processors held by background jobs at nice 19 still count four free (at a
// quarter they counted three, and llama-bench's prompt of SmolLM3-3B ran 59
// tokens/s on three threads there against 76 on four).
constexpr double nicedShareTaken = 0.10;

// A kernel counter: decimal digits only, within 64 bits.
std::optional<quint64> counter(const QByteArray& field)
{
    if (field.isEmpty() || !std::all_of(field.cbegin(), field.cend(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const quint64 value = field.toULongLong(&ok);
    return ok ? std::optional<quint64>(value) : std::nullopt;
}

// The sum of the named columns of a "cpuN" line; nothing when one is not a
// counter or the sum would not fit.
std::optional<quint64> columnSum(const QList<QByteArray>& fields, std::initializer_list<int> columns)
{
    quint64 sum = 0;
    for (int column : columns) {
        const std::optional<quint64> value = counter(fields[column + 1]);
        if (!value || __builtin_add_overflow(sum, *value, &sum))
            return std::nullopt;
    }
    return sum;
}

// The "cpuN" lines of /proc/stat: user nice system idle iowait irq softirq
// steal, then the guest times, which user and nice already include. Waiting
// for input or output is idle time: the processor could run a thread. A line
// with a field that is not a counter is left out.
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
        const std::optional<quint64> busy = columnSum(fields, {0, 2, 5, 6, 7});
        const std::optional<quint64> niced = columnSum(fields, {1});
        const std::optional<quint64> idle = columnSum(fields, {3, 4});
        if (numbered && processor >= 0 && busy && niced && idle)
            times.insert(processor, {*busy, *niced, *idle});
    }
    return times;
}

// The share of the window a processor was free for our threads, between 0
// and 1; nothing when a counter went back, which says nothing of the window.
std::optional<double> freeShare(const ProcessorTime& start, const ProcessorTime& end)
{
    if (end.busy < start.busy || end.niced < start.niced || end.idle < start.idle)
        return std::nullopt;
    const double busy = double(end.busy - start.busy);
    const double niced = double(end.niced - start.niced);
    const double idle = double(end.idle - start.idle);
    const double ticks = busy + niced + idle;
    // A processor that counted no tick in the window was not taken.
    if (!(ticks > 0))
        return 1.0;
    return std::clamp((idle + niced * (1.0 - nicedShareTaken)) / ticks, 0.0, 1.0);
}

// The share of the window programs at nice 0 held a processor, between 0 and
// 1; nothing when a counter went back.
std::optional<double> takenShare(const ProcessorTime& start, const ProcessorTime& end)
{
    const std::optional<double> free = freeShare(start, end);
    if (!free)
        return std::nullopt;
    const double busy = double(end.busy - start.busy);
    const double ticks = busy + double(end.niced - start.niced) + double(end.idle - start.idle);
    return ticks > 0 ? busy / ticks : 0.0;
}

QByteArray readProcStat()
{
    QFile file(QStringLiteral("/proc/stat"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each readable processor's `share` of the window, of those `allowed`.
std::vector<double> shares(const QByteArray& before, const QByteArray& after, const QSet<int>& allowed,
                           std::optional<double> (*share)(const ProcessorTime&, const ProcessorTime&))
{
    const QHash<int, ProcessorTime> start = processorTimes(before);
    const QHash<int, ProcessorTime> end = processorTimes(after);
    std::vector<double> found;
    for (auto it = end.cbegin(); it != end.cend(); ++it) {
        if ((!allowed.isEmpty() && !allowed.contains(it.key())) || !start.contains(it.key()))
            continue;
        if (const std::optional<double> value = share(start[it.key()], *it))
            found.push_back(*value);
    }
    return found;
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
    const std::vector<double> free = shares(before, after, allowed, freeShare);
    // Without readable figures nothing is known to be taken.
    int processors = !free.empty() ? static_cast<int>(std::lround(std::accumulate(free.begin(), free.end(), 0.0)))
                                   : ceiling;
    if (const int quota = quotaCpus(cpuMax); quota > 0)
        processors = std::min(processors, quota);
    return std::clamp(processors, 1, std::max(1, ceiling));
}

int FreeProcessors::open(const QByteArray& before, const QByteArray& after, const QSet<int>& allowed)
{
    const std::vector<double> taken = shares(before, after, allowed, takenShare);
    return static_cast<int>(std::count_if(taken.begin(), taken.end(), [](double share) { return share < 0.25; }));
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
    const QByteArray reading = m_readStat();
    const QSet<int> allowed = affinityCpus();
    m_open = open(m_stat, reading, allowed);
    return count(m_stat, reading, allowed, ownCpuMax(), m_ceiling);
}

void FreeProcessors::finished()
{
    m_stat = m_readStat();
    m_since = std::chrono::steady_clock::now();
}

} // namespace qm
