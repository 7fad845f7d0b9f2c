// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/MacHardwareSnapshot.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm {

// One requirement a catalog model misses on this computer. `engineUnavailable`
// comes first: the model's engine does not run on this platform (its reason
// says why). The payload fields a kind does not use stay at their defaults.
struct AdaptiveAdmissionFailure {
    enum class Kind {
        engineUnavailable,
        unsupportedArchitecture,
        insufficientRAM,
        metalUnavailable,
        insufficientMetalWorkingSet,
        insufficientDisk,
        insufficientProcessors,
    };

    Kind kind = Kind::engineUnavailable;
    QString reason;                                   // engineUnavailable
    MacHardwareSnapshot::Architecture requiredArchitecture = MacHardwareSnapshot::Architecture::arm64;
    MacHardwareSnapshot::Architecture actualArchitecture = MacHardwareSnapshot::Architecture::unknown;
    qint64 requiredBytes = 0;                         // memory and GPU figures fit: they stay below 2^63
    std::optional<qint64> availableBytes;             // absent only for an unknown GPU working set
    int requiredProcessorCount = 0;                   // insufficientProcessors
    int availableProcessorCount = 0;

    bool operator==(const AdaptiveAdmissionFailure&) const = default;

    static AdaptiveAdmissionFailure engineUnavailable(const QString& reason);
    static AdaptiveAdmissionFailure unsupportedArchitecture(MacHardwareSnapshot::Architecture actual);
    static AdaptiveAdmissionFailure insufficientRAM(quint64 required, quint64 available);
    static AdaptiveAdmissionFailure metalUnavailable();
    static AdaptiveAdmissionFailure insufficientMetalWorkingSet(quint64 required, std::optional<quint64> available);
    static AdaptiveAdmissionFailure insufficientDisk(qint64 required, qint64 available);
    static AdaptiveAdmissionFailure insufficientProcessors(int required, int available);

    // {"<kind>": {payload}}; reading an object with not exactly one key fails
    // with "Invalid number of keys found, expected one.".
    QJsonObject toJson() const;
    static AdaptiveAdmissionFailure fromJson(const QJsonObject& object); // throws std::runtime_error

    // The short failure code of a refused model ("engine.unavailable",
    // "mac.unsupported", "ram.low", "metal.missing", "metal.low", "disk.low", "cpu.low");
    // "model.unsupported" for none.
    static QString admissionCode(const std::optional<AdaptiveAdmissionFailure>& failure);
    // The user text of a failure, or of none ("The recommended model is not
    // supported on this computer."), in the interface language. Any thread.
    static QString message(const std::optional<AdaptiveAdmissionFailure>& failure);
};

} // namespace qm
