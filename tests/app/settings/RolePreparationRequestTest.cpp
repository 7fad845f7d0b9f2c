// SPDX-License-Identifier: GPL-3.0-or-later
#include "RolePreparationRequest.h"

#include "core/settings/AppSettings.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Engine = RolePreparationRequest::Engine;

// Checks which engine and model RolePreparationRequest::forRole derives from the stored settings.
// Each case starts from fresh settings in memory, writes the two engine choices beside fixed model
// and voice choices, and compares the resulting request. An unknown speech engine is prepared as
// Whisper, while several known engines ask for nothing.
TEST(RolePreparationRequest, EachRolePreparesWhatItsEngineSettingSelects)
{
    struct Case {
        AdaptiveModelRole role;
        QString speechEngine;
        QString voiceEngine;
        RolePreparationRequest expected;
    };
    const QString whisperModel = u"openai_whisper-small_216MB"_qs;
    const Case cases[] = {
        {AdaptiveModelRole::speechRecognition, u"whisper"_qs, {}, {Engine::whisper, whisperModel}},
        {AdaptiveModelRole::speechRecognition, u"no-such-engine"_qs, {}, {Engine::whisper, whisperModel}},
        {AdaptiveModelRole::speechRecognition, u"gigaamV3"_qs, {}, {Engine::gigaAM, {}}},
        {AdaptiveModelRole::speechRecognition, u"nemotron35"_qs, {}, {Engine::liveSpeech, {}}},
        {AdaptiveModelRole::speechRecognition, u"appleSpeech"_qs, {}, {Engine::nothing, {}}},
        {AdaptiveModelRole::speechRecognition, u"qwen3asr"_qs, {}, {Engine::nothing, {}}},
        {AdaptiveModelRole::languageModel, {}, {}, {Engine::languageModel, u"gemma4-12b-4bit"_qs}},
        {AdaptiveModelRole::textToSpeech, {}, u"supertonic"_qs, {Engine::neuralVoice, u"M3"_qs}},
        {AdaptiveModelRole::textToSpeech, {}, u"qwen3tts"_qs, {Engine::nothing, {}}},
        {AdaptiveModelRole::textToSpeech, {}, u"system"_qs, {Engine::nothing, {}}},
    };
    for (const Case& c : cases) {
        // Both stores are declared before the settings built on them, so they are destroyed after
        // them.
        InMemoryUserDefaults defaults;
        InMemoryKeychain keychain;
        AppSettings settings(defaults, keychain);
        settings.setTranscriptionEngineRaw(c.speechEngine);
        // The model choices are stored in every case, so a request with an empty model shows that
        // the engine ignored them.
        settings.setWhisperModelRaw(whisperModel);
        settings.setBuiltinLLMModelRaw(u"gemma4-12b-4bit"_qs);
        settings.setTtsEngineRaw(c.voiceEngine);
        // The gender and the index are joined into the voice name: "M" and 3 give the "M3"
        // expected for the neural voice.
        settings.setSupertonicGender(u"M"_qs);
        settings.setSupertonicVoiceIndex(3);
        const RolePreparationRequest request = RolePreparationRequest::forRole(c.role, settings);
        EXPECT_EQ(request.engine, c.expected.engine) << c.speechEngine.toStdString() << c.voiceEngine.toStdString();
        EXPECT_EQ(request.model, c.expected.model) << c.speechEngine.toStdString() << c.voiceEngine.toStdString();
    }
}

} // namespace
} // namespace qm
