// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"
#include "core/settings/AdaptivePreferenceSnapshot.h"

#include <QString>

#include <optional>

namespace qm {

// The part of an adaptive setup plan that the settings store reads: the
// profile values and, per role, the value that the role's settings take (a
// Whisper-family model variant, a built-in language-model id, a "tts.engine"
// value). The adaptive setup builds it from its full plan.
struct AdaptiveSetupPlanSettings {
    qint64 schemaVersion = 0;
    QString tierRaw; // the `AdaptiveHardwareTier` case name
    QString hardwareFingerprint;
    qint64 contextTokens = 0;
    QString whisperModelValue;
    QString languageModelValue;
    std::optional<QString> textToSpeechValue; // absent when the plan has no voice decision

    // The plan's value for a role; empty text for the voice without a voice decision.
    QString preferenceValue(AdaptiveModelRole role) const;

    // `preferences` with every role that is not in its manual overrides set to
    // the plan's value; the overrides themselves unchanged.
    AdaptivePreferenceSnapshot applyingPreferences(const AdaptivePreferenceSnapshot& preferences) const;

    bool operator==(const AdaptiveSetupPlanSettings&) const = default;
};

} // namespace qm
