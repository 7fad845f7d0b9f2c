// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AdaptiveSetupPlanSettings.h"

namespace qm {

// Turns a plan into per-role values and lays them over existing preferences, leaving manually
// chosen roles as they were.
QString AdaptiveSetupPlanSettings::preferenceValue(AdaptiveModelRole role) const
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        return whisperModelValue;
    case AdaptiveModelRole::languageModel:
        return languageModelValue;
    case AdaptiveModelRole::textToSpeech:
        return textToSpeechValue.value_or(QString());
    }
    return {};
}

AdaptivePreferenceSnapshot
AdaptiveSetupPlanSettings::applyingPreferences(const AdaptivePreferenceSnapshot& preferences) const
{
    AdaptivePreferenceSnapshot out = preferences;
    for (AdaptiveModelRole role :
         {AdaptiveModelRole::speechRecognition, AdaptiveModelRole::languageModel, AdaptiveModelRole::textToSpeech}) {
        // With only languageModel overridden, the speech recognition and voice fields take the
        // plan's values. A plan without a voice decision then leaves the preferred voice empty.
        if (!preferences.manualOverrideRoles.contains(role))
            out.setModelID(role, preferenceValue(role));
    }
    return out;
}

} // namespace qm
