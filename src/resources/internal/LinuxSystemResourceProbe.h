// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/SystemResourceProbe.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

// The probe of a Linux machine:
// - physical and available memory from <proc>/meminfo (available memory counts
//   MemFree as free pages, Active and Inactive as active and inactive pages, and
//   MemAvailable − MemFree, the kernel's own estimate of what it can reclaim, as
//   purgeable pages);
// - the process's resident size from <proc>/self/statm and its peak from getrusage;
// - memory pressure from <proc>/pressure/memory where the kernel offers it;
// - the thermal state from the trip points of <sys>/class/thermal/thermal_zone*;
// - low-power mode from power-profiles-daemon on the system bus, where it runs
//   (not asked on the main thread, which never waits for the bus).
// There is no GPU working set on this platform. The roots are parameters so tests
// can point the probe at fixture folders.
class LinuxSystemResourceProbe final : public SystemResourceProbe {
public:
    struct Options {
        QString procRoot = QStringLiteral("/proc");
        QString sysRoot = QStringLiteral("/sys");
        bool queryPowerProfiles = true;
        std::chrono::milliseconds powerProfilesTimeout{250};
    };

    LinuxSystemResourceProbe();
    explicit LinuxSystemResourceProbe(Options options);

    SystemResourceReadings read() const override;

    // One trip point of a thermal zone: its type ("active", "passive", "hot",
    // "critical") and temperature in millidegrees Celsius.
    struct TripPoint {
        QByteArray type;
        std::int64_t milliCelsius = 0;
    };

    // The parsers, public so they can be tested on their own.
    struct MemInfo {
        std::optional<std::uint64_t> totalBytes;
        std::optional<SystemResourceReadings::MemoryStatistics> statistics;
    };
    static MemInfo parseMemInfo(const QByteArray& text);
    // Warning once 10 % of the last ten seconds saw some task stalled on memory,
    // critical once 10 % saw every task stalled; no value for unreadable text.
    static std::optional<SystemResourceReadings::MemoryPressureLevel> parsePressureStall(const QByteArray& text);
    // Critical at or above a hot or critical trip point, serious at or above a
    // passive one (the kernel throttles there), fair at or above an active one
    // (fans run), nominal below all of them.
    static SystemResourceReadings::ThermalState thermalStateOfZone(std::int64_t milliCelsius,
                                                                   const std::vector<TripPoint>& trips);

    std::optional<SystemResourceReadings::ThermalState> readThermalState() const;
    std::optional<SystemResourceReadings::MemoryPressureLevel> readMemoryPressure() const;
    std::optional<bool> readLowPowerMode() const;

private:
    Options m_options;
};

} // namespace qm
