// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AdaptivePreferenceSnapshot.h"

namespace qm {

// Maps each role to its own preferred-model field, so that callers can loop over roles instead of
// naming fields. The reader and the writer must pair the same role with the same field.
QString AdaptivePreferenceSnapshot::modelID(AdaptiveModelRole role) const
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        return preferredASRModelID;
    case AdaptiveModelRole::languageModel:
        return preferredLLMModelID;
    case AdaptiveModelRole::textToSpeech:
        return preferredTTSModelID;
    }
    return {};
}

void AdaptivePreferenceSnapshot::setModelID(AdaptiveModelRole role, const QString& id)
{
    // Leaves manualOverrideRoles alone and does not consult it, so a caller that respects manual
    // choices checks the set first.
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        preferredASRModelID = id;
        break;
    case AdaptiveModelRole::languageModel:
        preferredLLMModelID = id;
        break;
    case AdaptiveModelRole::textToSpeech:
        preferredTTSModelID = id;
        break;
    }
}

} // namespace qm
