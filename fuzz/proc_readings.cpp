// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's text files the application reads about this machine: memory
// (/proc/meminfo), the process's size (/proc/self/statm), memory pressure
// (/proc/pressure/memory), a thermal zone and its trip point (/sys), the
// processor's name (/proc/cpuinfo) and the machine's model (/sys DMI). The
// input holds them in that order, separated by NUL bytes; they are written
// under fixture roots and read by the resource probe and the hardware scan.

#include "models/adaptive/MacHardwareScan.h"
#include "resources/internal/LinuxSystemResourceProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

namespace {

const char* const files[] = {
    "proc/meminfo",
    "proc/self/statm",
    "proc/pressure/memory",
    "sys/class/thermal/thermal_zone0/temp",
    "sys/class/thermal/thermal_zone0/trip_point_0_type",
    "sys/class/thermal/thermal_zone0/trip_point_0_temp",
    "proc/cpuinfo",
    "sys/class/dmi/id/product_name",
};

// Writes `bytes` to `path`, or removes the file when the input has no such
// part, so an absent file is read as the kernel lacking it.
void place(const QString& path, const std::optional<QByteArray>& bytes)
{
    if (!bytes) {
        QFile::remove(path);
        return;
    }
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    const QString root = folder.path();
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    for (qsizetype index = 0; index < qsizetype(std::size(files)); ++index)
        place(root + u'/' + QLatin1String(files[index]),
              index < parts.size() ? std::optional<QByteArray>(parts.at(index)) : std::nullopt);

    qm::LinuxSystemResourceProbe::Options options;
    options.procRoot = root + QStringLiteral("/proc");
    options.sysRoot = root + QStringLiteral("/sys");
    options.queryPowerProfiles = false;
    const qm::LinuxSystemResourceProbe probe(options);
    probe.read();

    qm::MacHardwareScanOptions scan;
    scan.procRoot = options.procRoot;
    scan.sysRoot = options.sysRoot;
    scan.probe = &probe;
    scan.volumeFreeBytes = [](const QString&) { return std::optional<qint64>(0); };
    qm::scanMacHardware(root, scan);
    return 0;
}
