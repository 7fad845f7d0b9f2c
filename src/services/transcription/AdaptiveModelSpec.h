// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace qm {

// The catalog records of the Whisper-family speech models, as far as the
// transcription service needs them to prepare a variant: where the variant is
// downloaded from and the commit it is pinned to. The repository id is a fact
// about a published model, so it is configuration ("whisper-model-pins.json"
// in the application resources: {"repository": "owner/name"}); left empty,
// the records carry no repository and a download must refuse to start.
struct AdaptiveModelSpec {
    QString id;              // "whisperSmall216MB"
    QString modelID;         // the variant folder name the engine loads
    QString preferenceValue; // the name the settings use for it ("transcribe.whisperModel")
    QString repository;
    QString revision; // a 40-character lower-case hexadecimal commit id

    static constexpr const char* resourceName = "whisper-model-pins";

    friend bool operator==(const AdaptiveModelSpec&, const AdaptiveModelSpec&) = default;

    // The two Whisper records in catalog order, with the given repository.
    static std::vector<AdaptiveModelSpec> whisperRecords(const QString& repository);
    // The first of `records` whose preference value is exactly `modelID` and
    // whose revision is a full lower-case commit id; none otherwise.
    static std::optional<AdaptiveModelSpec> pinnedSpecIn(const std::vector<AdaptiveModelSpec>& records,
                                                         const QString& modelID);
    // The same over the Whisper records with the configured repository
    // (read once per process). Any thread.
    static std::optional<AdaptiveModelSpec> pinnedSpec(const QString& modelID);
};

} // namespace qm
