// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleLamp.h"

#include "core/types/TranscriptionEngineKind.h"

#include <optional>
#include <utility>

namespace qm {

namespace {

using Case = QwenSpeechSidecarState::Case;

// The keywords of the inventory's state texts, tested in this order. A
// negative phrase comes before the positive word it contains ("not
// installed" before "installed", "not loaded" before "loaded" and
// "loading"). "loads on first use" is a healthy state even in "not loaded yet
// (loads on first use)", so it comes before "not loaded"; "check in
// progress" ("installation check in progress", written while the inventory
// looks at the disk) is work under way, not a fault. A speech model that is
// not installed while the system engine takes its jobs leaves transcription
// working, so that phrase comes before "not installed".
const char* const systemEngineStandsInKeyword = "jobs use the system engine";
const std::pair<const char*, SystemLamp> stateKeywords[] = {
    {systemEngineStandsInKeyword, SystemLamp::ready},
    {"not installed", SystemLamp::failed},
    {"loads on first use", SystemLamp::ready},
    {"not loaded", SystemLamp::failed},
    {"unavailable", SystemLamp::failed},
    {"error", SystemLamp::failed},
    {"failed", SystemLamp::failed},
    {"check in progress", SystemLamp::preparing},
    {"preparing", SystemLamp::preparing},
    {"loading", SystemLamp::preparing},
    {"downloading", SystemLamp::preparing},
    {"starting", SystemLamp::preparing},
    {"loaded", SystemLamp::ready},
    {"installed", SystemLamp::ready},
    {"ready", SystemLamp::ready},
    {"always available", SystemLamp::ready},
};

std::optional<SystemLamp> speechRecognitionLamp(const RoleLampInputs& inputs)
{
    const auto engine = transcriptionEngineKindFromRaw(inputs.transcriptionEngineRaw);
    const bool whisperFamily = !engine || *engine == TranscriptionEngineKind::whisper;
    if (whisperFamily && inputs.isLoadingSpeechModel)
        return SystemLamp::preparing;
    if (engine == TranscriptionEngineKind::qwen3asr)
        return speechServerLamp(AdaptiveModelRole::speechRecognition, inputs);
    return std::nullopt;
}

std::optional<SystemLamp> supertonicLamp(SupertonicState state)
{
    switch (state) {
    case SupertonicState::downloading:
    case SupertonicState::loading: return SystemLamp::preparing;
    case SupertonicState::error: return SystemLamp::failed;
    case SupertonicState::ready:
    case SupertonicState::speaking: return SystemLamp::ready;
    case SupertonicState::idle: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<SystemLamp> voiceLamp(const RoleLampInputs& inputs)
{
    if (inputs.ttsEngineRaw == u"supertonic")
        return supertonicLamp(inputs.supertonic);
    if (inputs.ttsEngineRaw == u"qwen3tts")
        return speechServerLamp(AdaptiveModelRole::textToSpeech, inputs);
    return std::nullopt;
}

std::optional<SystemLamp> liveLamp(AdaptiveModelRole role, const RoleLampInputs& inputs)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return speechRecognitionLamp(inputs);
    case AdaptiveModelRole::languageModel:
        return inputs.isLanguageModelDownloading ? std::optional(SystemLamp::preparing) : std::nullopt;
    case AdaptiveModelRole::textToSpeech: return voiceLamp(inputs);
    }
    return std::nullopt;
}

// Whether the idle server could run the role: switched on, and the cached
// check found a verified runtime and the selected pack. While the check has
// not answered, the lamp reads preparing.
SystemLamp installationLamp(AdaptiveModelRole role, const RoleLampInputs& inputs)
{
    if (!inputs.speechServerEnabled)
        return SystemLamp::failed;
    if (!inputs.speechServerInstallation)
        return SystemLamp::preparing;
    return inputs.speechServerInstallation->canRun(role, inputs.speechServerASRMode, inputs.speechServerTTSMode)
               ? SystemLamp::ready
               : SystemLamp::failed;
}

} // namespace

SystemLamp roleLamp(const AssistantModelInventory::RoleLine& line, const RoleLampInputs& inputs)
{
    if (const auto live = liveLamp(line.role, inputs))
        return *live;
    return lampForStateText(line.state);
}

SystemLamp speechServerLamp(AdaptiveModelRole role, const RoleLampInputs& inputs)
{
    switch (inputs.speechServer) {
    case Case::loading:
    case Case::starting: return SystemLamp::preparing;
    case Case::ready: return SystemLamp::ready;
    case Case::failed:
    case Case::disabled: return SystemLamp::failed;
    case Case::idle:
    case Case::notRequested: return installationLamp(role, inputs);
    }
    return SystemLamp::failed;
}

bool systemEngineStandsIn(const AssistantModelInventory::RoleLine& line)
{
    return line.role == AdaptiveModelRole::speechRecognition
           && line.state.contains(QLatin1String(systemEngineStandsInKeyword), Qt::CaseInsensitive);
}

SystemLamp lampForStateText(const QString& state)
{
    const QString lowered = state.toLower();
    for (const auto& [keyword, lamp] : stateKeywords) {
        if (lowered.contains(QLatin1String(keyword)))
            return lamp;
    }
    return SystemLamp::failed;
}

} // namespace qm
