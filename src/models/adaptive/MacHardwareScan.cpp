// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/MacHardwareScan.h"

#include "models/adaptive/MacHardwareScanError.h"
#include "resources/KernelTextFile.h"
#include "resources/PhysicalMemory.h"
#include "resources/SystemResourceProbe.h"

#include <QDir>
#include <QFile>

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <limits>

namespace qm {

namespace {

using Architecture = MacHardwareSnapshot::Architecture;

// The architecture this program was built for, not the machine's: an x86_64
// build under emulation reports x86_64.
constexpr Architecture buildArchitecture()
{
#if defined(__aarch64__)
    return Architecture::arm64;
#elif defined(__x86_64__)
    return Architecture::x86_64;
#else
    return Architecture::unknown;
#endif
}

// Gives an empty reading the same "unknown" that the snapshot's text fields start with, so a
// missing value has one spelling.
QString orUnknown(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("unknown") : text;
}

// A file that cannot be read and a name that is blank once trimmed both end as "unknown".
QString machineModel(const QString& sysRoot)
{
    const auto text = readKernelTextFile(sysRoot + QStringLiteral("/class/dmi/id/product_name"));
    return orUnknown(text ? QString::fromUtf8(text->trimmed()) : QString());
}

// The first processor's "model name"; architectures whose cpuinfo has none
// (many ARM kernels) give "unknown".
QString processorName(const QString& procRoot)
{
    const auto text = readKernelTextFile(procRoot + QStringLiteral("/cpuinfo"));
    if (!text)
        return QStringLiteral("unknown");
    for (const QByteArray& line : text->split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // The key is trimmed because cpuinfo pads it before the colon: "model name\t: Example CPU"
        // is cut at the colon into "model name" and "Example CPU". Only the first colon splits the
        // line, so later ones stay in the name.
        if (colon > 0 && line.left(colon).trimmed() == "model name")
            return orUnknown(QString::fromUtf8(line.mid(colon + 1).trimmed()));
    }
    return QStringLiteral("unknown");
}

// The memory total comes from meminfo when it can be read and parsed, else from the probe's
// reading. When neither has one the result is 0, which stands for "not known" and not for a
// measured size.
quint64 physicalMemory(const QString& procRoot, const SystemResourceReadings& readings)
{
    if (const auto text = readKernelTextFile(procRoot + QStringLiteral("/meminfo"))) {
        if (const auto bytes = physicalMemoryFromMemInfo(*text))
            return *bytes;
    }
    return readings.physicalMemoryBytes.value_or(0);
}

std::optional<qint64> statvfsFreeBytes(const QString& path)
{
    struct statvfs volume {};
    if (::statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return std::nullopt;
    // f_bavail counts the blocks open to unprivileged processes, so space reserved for root is
    // left out. It is counted in units of f_frsize, not f_bsize.
    const auto available = static_cast<unsigned long long>(volume.f_bavail);
    const auto fragment = static_cast<unsigned long long>(volume.f_frsize);
    constexpr auto largest = static_cast<unsigned long long>(std::numeric_limits<qint64>::max());
    // Dividing the limit tests for overflow without causing it. With 4096-byte fragments, more
    // than 2,251,799,813,685,247 blocks would pass the largest qint64 and are clamped to it. The
    // zero test keeps the division valid; a zero fragment size gives 0 bytes.
    if (fragment != 0 && available > largest / fragment)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(available * fragment);
}

// An unreadable volume throws, while a negative reading becomes 0: a full disk is a valid result,
// an unknown one ends the scan.
qint64 freeDiskBytes(const QString& path, const MacHardwareScanOptions& options)
{
    const std::optional<qint64> bytes = options.volumeFreeBytes ? options.volumeFreeBytes(path) : statvfsFreeBytes(path);
    if (!bytes)
        throw MacHardwareScanError(path);
    return std::max<qint64>(*bytes, 0);
}

MacOSVersion runningKernelVersion()
{
    struct utsname names {};
    // A failed uname leaves the version at 0.0.0 and does not stop the scan.
    if (::uname(&names) != 0)
        return {};
    return kernelVersionFromRelease(QString::fromUtf8(names.release));
}

} // namespace

MacOSVersion kernelVersionFromRelease(const QString& release)
{
    int numbers[3] = {0, 0, 0};
    const QStringList parts = release.split(u'.');
    // "6.1.0-18-amd64" splits into "6", "1" and "0-18-amd64"; the last gives its leading 0 and
    // ends the loop. "6.8-rc1.2" gives 6.8.0, because nothing after the first part with a
    // non-digit is read. Parts beyond the third are ignored.
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        const QString& part = parts.at(i);
        qsizetype digits = 0;
        while (digits < part.size() && part.at(digits).isDigit())
            ++digits;
        numbers[i] = part.left(digits).toInt();
        if (digits < part.size())
            break; // "0-18-amd64": the numbers end here
    }
    return {numbers[0], numbers[1], numbers[2]};
}

MacHardwareSnapshot scanMacHardware(const QString& homeFolder, const MacHardwareScanOptions& options)
{
    const SystemResourceProbe& probe = options.probe ? *options.probe : SystemResourceProbe::system();
    const QString volumePath = QDir::cleanPath(homeFolder);

    MacHardwareSnapshot snapshot;
    snapshot.operatingSystem = runningKernelVersion();
    snapshot.modelIdentifier = machineModel(options.sysRoot);
    snapshot.chipName = processorName(options.procRoot);
    // The probe is read once, so the memory fallback, thermal state and power mode all come from
    // the same reading.
    const SystemResourceReadings readings = probe.read();
    snapshot.physicalMemoryBytes = physicalMemory(options.procRoot, readings);
    // No GPU device is used on this platform: both GPU fields stay absent.
    snapshot.freeDiskBytes = freeDiskBytes(volumePath, options);
    // sysconf returns -1 on failure, so the count is held to at least 1.
    snapshot.activeProcessorCount = static_cast<int>(std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L));
    // A machine that reports no thermal state is recorded as nominal, and one without a power mode
    // as not saving power.
    snapshot.thermalStateRaw = static_cast<int>(readings.thermalState.value_or(SystemResourceReadings::ThermalState::nominal));
    snapshot.isLowPowerModeEnabled = readings.lowPowerMode.value_or(false);
    snapshot.architecture = buildArchitecture();
    return snapshot;
}

} // namespace qm
