// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <compare>
#include <optional>

namespace qm {

// The operating system's version: on Linux the numbers of the kernel release
// (uname). Nothing decides by it; it is kept for the record.
struct MacOSVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;

    auto operator<=>(const MacOSVersion&) const = default;
};

// One reading of this computer, taken before the adaptive setup plans: the
// build's architecture, machine model and processor, memory, the GPU (none
// on this platform), free disk, system version and power state.
struct MacHardwareSnapshot {
    enum class Architecture { arm64, x86_64, unknown };

    Architecture architecture = Architecture::unknown;
    QString modelIdentifier = QStringLiteral("unknown");
    QString chipName = QStringLiteral("unknown");
    quint64 physicalMemoryBytes = 0;
    std::optional<QString> metalDeviceName;
    std::optional<quint64> metalRecommendedWorkingSetBytes;
    qint64 freeDiskBytes = 0;
    MacOSVersion operatingSystem;
    int activeProcessorCount = 0;
    int thermalStateRaw = 0; // 0 nominal, 1 fair, 2 serious, 3 critical
    bool isLowPowerModeEnabled = false;

    bool operator==(const MacHardwareSnapshot&) const = default;

    // "model|chip|memory bytes|GPU name or none": what tells whether a stored
    // setup profile still belongs to this computer.
    QString fingerprint() const;
    QJsonObject toJson() const;
};

QString rawValue(MacHardwareSnapshot::Architecture architecture);
std::optional<MacHardwareSnapshot::Architecture> architectureFromRaw(const QString& raw);

} // namespace qm
