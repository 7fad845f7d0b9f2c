// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/MacHardwareSnapshot.h"

#include <QString>

#include <functional>
#include <optional>

namespace qm {

class SystemResourceProbe;

// Where the hardware scan reads from. The defaults read this machine; tests
// point the roots at fixture folders and replace the probe and the free-space
// reading.
struct MacHardwareScanOptions {
    QString procRoot = QStringLiteral("/proc");
    QString sysRoot = QStringLiteral("/sys");
    // Thermal state and low-power mode; null means this machine's probe.
    const SystemResourceProbe* probe = nullptr;
    // The free bytes of the volume holding a path, as the file system reports
    // them (possibly zero or negative); none when they cannot be read. Empty
    // means statvfs: available blocks × fragment size.
    std::function<std::optional<qint64>(const QString& path)> volumeFreeBytes;
};

// One reading of this computer; the free space is that of the volume holding
// `homeFolder`. Blocks on file reads and possibly a bus call: call it from a
// worker thread. Throws MacHardwareScanError when the free space cannot be read.
MacHardwareSnapshot scanMacHardware(const QString& homeFolder, const MacHardwareScanOptions& options = {});

// The leading numbers of a kernel release ("6.1.0-18-amd64" gives 6.1.0);
// missing parts are 0.
MacOSVersion kernelVersionFromRelease(const QString& release);

} // namespace qm
