// SPDX-License-Identifier: GPL-3.0-or-later
#include "RolePreparationRequest.h"

#include "core/settings/AppSettings.h"
#include "core/types/TranscriptionEngineKind.h"

namespace qm {

namespace {

// Turns a role and the settings into the engine and model that one preparation job loads. The
// speech role goes through a second switch on the stored engine, while the other two are answered
// directly. An empty brace result means Engine::nothing with no model, because of the struct's
// default initialisers.
RolePreparationRequest speechRequest(const AppSettings& settings)
{
    using Engine = RolePreparationRequest::Engine;
    switch (transcriptionEngineKindFromRaw(settings.transcriptionEngineRaw()).value_or(TranscriptionEngineKind::whisper)) {
    case TranscriptionEngineKind::whisper: return {Engine::whisper, settings.whisperModelRaw()};
    case TranscriptionEngineKind::gigaamV3: return {Engine::gigaAM, {}};
    case TranscriptionEngineKind::nemotron35: return {Engine::liveSpeech, {}};
    case TranscriptionEngineKind::appleSpeech:
    case TranscriptionEngineKind::qwen3asr: return {};
    }
    return {};
}

} // namespace

RolePreparationRequest RolePreparationRequest::forRole(AdaptiveModelRole role, const AppSettings& settings)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return speechRequest(settings);
    case AdaptiveModelRole::languageModel: return {Engine::languageModel, settings.builtinLLMModelRaw()};
    case AdaptiveModelRole::textToSpeech:
        // With any other voice engine stored, the request stays at Engine::nothing, so no voice id
        // is read.
        if (settings.ttsEngineRaw() == u"supertonic")
            return {Engine::neuralVoice, settings.supertonicVoiceID()};
        return {};
    }
    return {};
}

} // namespace qm
