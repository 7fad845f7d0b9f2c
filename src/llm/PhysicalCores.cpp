// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/PhysicalCores.h"

#include <QDir>
#include <QFile>
#include <QSet>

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

int physicalCoreCount()
{
    const QDir cpus(u"/sys/devices/system/cpu"_qs);
    QSet<QByteArray> cores;
    for (const QString& entry : cpus.entryList({u"cpu[0-9]*"_qs}, QDir::Dirs)) {
        const QString cpu = cpus.filePath(entry);
        const QByteArray package = readTopology(cpu, "physical_package_id");
        const QByteArray core = readTopology(cpu, "core_id");
        if (!package.isEmpty() && !core.isEmpty())
            cores.insert(package + ':' + core);
    }
    if (!cores.isEmpty())
        return static_cast<int>(cores.size());
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

} // namespace qm
