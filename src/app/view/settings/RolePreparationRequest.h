// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveModelRole.h"

#include <QString>

namespace qm {

class AppSettings;

// Which engine one role preparation loads, read from the settings when the
// job starts.
struct RolePreparationRequest {
    enum class Engine {
        whisper,       // the Whisper-family model `model`
        gigaAM,        // the Russian CTC model
        liveSpeech,    // the streaming recogniser
        languageModel, // the built-in language model `model`
        neuralVoice,   // the neural voice `model` (a voice id such as "F1")
        nothing,       // the role's engine has nothing to prepare here
    };
    Engine engine = Engine::nothing;
    QString model;

    bool operator==(const RolePreparationRequest&) const = default;

    // What preparing `role` loads: speech by "transcribe.engine" (an unknown
    // value is the Whisper-family engine; the system recogniser and the
    // speech server have nothing to prepare), the built-in language model of
    // "llm.builtinModel", the neural voice only when "tts.engine" selects it.
    static RolePreparationRequest forRole(AdaptiveModelRole role, const AppSettings& settings);
    // The streaming recogniser, whatever the settings select.
    static RolePreparationRequest liveSpeech() { return {Engine::liveSpeech, {}}; }
};

} // namespace qm
