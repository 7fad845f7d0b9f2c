// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PhysicalCores.h"

#include <QDir>
#include <QFile>

#include <sched.h>

#include <algorithm>
#include <limits>
#include <thread>

namespace qm {

namespace {

QByteArray readTopology(const QString& cpu, const char* name)
{
    QFile file(cpu + u"/topology/"_qs + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().trimmed();
}

} // namespace

QSet<int> affinityCpus()
{
    QSet<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            cpus.insert(cpu);
    }
    return cpus;
}

QByteArray ownCpuMax()
{
    QFile file(u"/sys/fs/cgroup/cpu.max"_qs);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int quotaCpus(const QByteArray& cpuMax)
{
    // The kernel writes "max" or a whole number of microseconds, then the
    // period; anything else ("inf", "1e300", a sign) is no quota it set.
    const QList<QByteArray> fields = cpuMax.simplified().split(' ');
    if (fields.size() != 2)
        return 0;
    const auto digits = [](const QByteArray& field) {
        return !field.isEmpty()
               && std::all_of(field.cbegin(), field.cend(), [](char c) { return c >= '0' && c <= '9'; });
    };
    bool quotaOk = false;
    bool periodOk = false;
    const quint64 quota = digits(fields[0]) ? fields[0].toULongLong(&quotaOk) : 0;
    const quint64 period = digits(fields[1]) ? fields[1].toULongLong(&periodOk) : 0;
    if (!quotaOk || !periodOk || quota == 0 || period == 0)
        return 0;
    const quint64 processors = quota / period + (quota % period != 0 ? 1 : 0);
    // A quota of more processors than an int counts limits nothing.
    return processors > quint64(std::numeric_limits<int>::max()) ? 0 : static_cast<int>(processors);
}

int physicalCoreCount(const QString& cpuFolder, const QSet<int>& allowedCpus, const QByteArray& cpuMax)
{
    const QDir cpus(cpuFolder);
    QSet<QByteArray> cores;
    int logical = 0;
    for (const QString& entry : cpus.entryList({u"cpu[0-9]*"_qs}, QDir::Dirs)) {
        bool numbered = false;
        const int number = entry.mid(3).toInt(&numbered);
        if (!numbered || (!allowedCpus.isEmpty() && !allowedCpus.contains(number)))
            continue;
        ++logical;
        const QString cpu = cpus.filePath(entry);
        const QByteArray package = readTopology(cpu, "physical_package_id");
        const QByteArray core = readTopology(cpu, "core_id");
        if (!package.isEmpty() && !core.isEmpty())
            cores.insert(package + ':' + core);
    }
    int count = !cores.isEmpty()        ? static_cast<int>(cores.size())
                : logical > 0           ? logical
                : !allowedCpus.isEmpty() ? static_cast<int>(allowedCpus.size())
                                        : static_cast<int>(std::thread::hardware_concurrency());
    if (const int quota = quotaCpus(cpuMax); quota > 0)
        count = std::min(count, quota);
    return std::max(1, count);
}

int physicalCoreCount()
{
    return physicalCoreCount(u"/sys/devices/system/cpu"_qs, affinityCpus(), ownCpuMax());
}

} // namespace qm
