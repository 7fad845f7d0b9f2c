// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleLampInputs.h"

#include "core/settings/SettingsKeys.h"

namespace qm {

// Reads the five settings fields in one go and leaves the live fields at their initial values, so
// a lamp reflects running engines only once a caller has set those fields.
RoleLampInputs RoleLampInputs::fromSettings(const UserDefaults& defaults)
{
    RoleLampInputs inputs;
    inputs.transcriptionEngineRaw = SettingsKeys::transcriptionEngineRaw.read(defaults);
    inputs.ttsEngineRaw = SettingsKeys::ttsEngineRaw.read(defaults);
    inputs.speechServerEnabled = SettingsKeys::qwenSpeechPackEnabled.read(defaults);
    inputs.speechServerASRMode = SettingsKeys::qwenASRModeRaw.read(defaults);
    inputs.speechServerTTSMode = SettingsKeys::qwenTTSModeRaw.read(defaults);
    return inputs;
}

} // namespace qm
