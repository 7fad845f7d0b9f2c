// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"
#include "models/adaptive/AdaptiveModelID.h"
#include "models/adaptive/AdaptiveModelRuntime.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// One record of the adaptive setup's catalog: the role a model fills, what
// runs it, where it comes from and what the computer needs for it. The
// catalog is constant for the life of the process.
struct AdaptiveModelSpec {
    AdaptiveModelID id = AdaptiveModelID::whisperSmall216MB;
    QString displayName;
    AdaptiveModelRole role = AdaptiveModelRole::speechRecognition;
    AdaptiveModelRuntime runtime = AdaptiveModelRuntime::coreMLWhisper;
    QString modelID;
    QString preferenceValue;
    QString repository;
    QString revision; // 40 lower-case hexadecimal characters, or empty when the model has no source
    qint64 downloadBytes = 0;
    qint64 installedBytes = 0;
    quint64 minimumRAMBytes = 0;
    std::optional<quint64> minimumMetalWorkingSetBytes;
    bool requiresAppleSilicon = false;
    // Processor cores the model's engine needs where it runs on the processor
    // (this build has no GPU back end); 0 when the model places no such
    // requirement. Such a model's GPU working set is not asked of a computer
    // without a GPU device.
    int minimumProcessorCount = 0;

    bool operator==(const AdaptiveModelSpec&) const = default;

    // The record of an id; every id has one. Any thread.
    static const AdaptiveModelSpec& spec(AdaptiveModelID id);
    // Every record, in catalog order.
    static const std::vector<AdaptiveModelSpec>& catalog();
    // The Whisper-family record whose preference value is exactly `modelID`
    // and whose revision is a full lower-case commit id; none otherwise.
    static std::optional<AdaptiveModelSpec> pinnedSpec(const QString& modelID);
    // The same rule over the given records.
    static std::optional<AdaptiveModelSpec> pinnedSpecIn(const std::vector<AdaptiveModelSpec>& records,
                                                         const QString& modelID);

    QJsonObject toJson() const;
};

} // namespace qm
