// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleStatusRules.h"

#include "core/Localization.h"
#include "core/settings/AppSettings.h"
#include "core/types/TranscriptionEngineKind.h"
#include "llm/BuiltinModel.h"
#include "models/adaptive/AdaptiveEngineAvailability.h"
#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/AdaptiveSetupController.h"

#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

const QString separator = QStringLiteral(" · ");

// The first catalogue record of the role with that preference value.
std::optional<AdaptiveModelSpec> catalogRecord(AdaptiveModelRole role, const QString& value)
{
    for (const AdaptiveModelSpec& model : AdaptiveModelSpec::catalog()) {
        if (model.role == role && model.preferenceValue == value)
            return model;
    }
    return std::nullopt;
}

bool isInstalled(const AdaptiveModelSpec& model, const AdaptiveSetupController* adaptive)
{
    return adaptive && adaptive->isVerifiedInstalled(model.id);
}

QString plainTitle(const AdaptiveModelSpec& model, const AppSettings& settings)
{
    return settings.showModelNames() ? model.displayName : subtitle(model.id);
}

std::optional<QString> engineReason(const AdaptiveModelSpec& model, const RoleStatusInputs& inputs)
{
    if (!inputs.availability)
        return std::nullopt;
    const std::optional<QString> reason = inputs.availability->unavailableReason(model);
    return reason ? std::optional(localized(*reason)) : std::nullopt;
}

// A model of the catalogue the card may fetch itself.
RoleStatus catalogStatus(const AdaptiveModelSpec& model, QString name, const RoleStatusInputs& inputs)
{
    RoleStatus status;
    status.name = std::move(name);
    status.installed = isInstalled(model, inputs.adaptive);
    status.sizeBytes = model.downloadBytes;
    status.canDownload = true;
    status.unavailableReason = engineReason(model, inputs);
    return status;
}

// An engine with nothing to download that is always there.
// A system engine: nothing to download; ready unless this computer cannot run it.
RoleStatus builtInStatus(QString name, std::optional<QString> unavailableReason = std::nullopt)
{
    RoleStatus status;
    status.name = std::move(name);
    status.installed = !unavailableReason;
    status.loaded = !unavailableReason;
    status.unavailableReason = std::move(unavailableReason);
    return status;
}

// A model of the speech server: set up in its own block.
RoleStatus speechServerStatus(QString name, bool downloaded, bool ready, const RoleStatusInputs& inputs)
{
    RoleStatus status;
    status.name = std::move(name);
    status.installed = downloaded;
    status.loaded = ready;
    status.needsSpeechPack = !(downloaded && ready);
    status.unavailableReason = engineReason(AdaptiveModelSpec::spec(AdaptiveModelID::qwen3TTS06B), inputs);
    return status;
}

// Until a Whisper model is on this computer the system engine transcribes in
// its place (where it runs here), so the card says what is really in use.
bool systemEngineStandsIn(const RoleStatus& whisper, const RoleStatusInputs& inputs)
{
    return !whisper.installed && !whisper.loaded && !whisper.unavailableReason
           && !engineReason(AdaptiveModelSpec::spec(AdaptiveModelID::systemSpeech), inputs);
}

RoleStatus speechStatus(const AppSettings& settings, const RoleStatusInputs& inputs)
{
    const bool names = settings.showModelNames();
    const std::optional<TranscriptionEngineKind> engine =
        transcriptionEngineKindFromRaw(settings.transcriptionEngineRaw());
    switch (engine.value_or(TranscriptionEngineKind::whisper)) {
    case TranscriptionEngineKind::whisper: {
        const QString model = settings.whisperModelRaw();
        const std::optional<AdaptiveModelSpec> record = catalogRecord(AdaptiveModelRole::speechRecognition, model);
        RoleStatus status;
        if (record) {
            status = catalogStatus(*record, plainTitle(*record, settings), inputs);
        } else {
            status.name = names ? u"Whisper"_qs + separator + model : localized("Speech recognition");
            status.canDownload = true;
            status.unavailableReason =
                engineReason(AdaptiveModelSpec::spec(AdaptiveModelID::whisperSmall216MB), inputs);
        }
        status.loaded = inputs.engines.whisperReady && inputs.engines.whisperModel == model;
        status.systemStandsIn = systemEngineStandsIn(status, inputs);
        return status;
    }
    case TranscriptionEngineKind::gigaamV3: {
        const AdaptiveModelSpec& record = AdaptiveModelSpec::spec(AdaptiveModelID::gigaAMV3);
        return catalogStatus(record, plainTitle(record, settings), inputs);
    }
    case TranscriptionEngineKind::nemotron35: {
        RoleStatus status;
        status.name = names ? u"NVIDIA Nemotron 3.5 ASR Streaming 0.6B"_qs : localized("Newest live speech · Russian");
        status.installed = inputs.engines.nemotronReady;
        status.sizeBytes = nemotronDownloadBytes;
        status.canDownload = true;
        status.unavailableReason = inputs.liveSpeechUnavailable;
        return status;
    }
    case TranscriptionEngineKind::appleSpeech:
        return builtInStatus(names ? u"pocketsphinx (en-US)"_qs : localized("Instant · system"),
                             engineReason(AdaptiveModelSpec::spec(AdaptiveModelID::systemSpeech), inputs));
    case TranscriptionEngineKind::qwen3asr:
        return speechServerStatus(names ? u"Qwen3-ASR"_qs : localized("Live multilingual"), inputs.engines.qwenASRDownloaded,
                                  inputs.engines.qwenASRReady, inputs);
    }
    return {};
}

RoleStatus languageModelStatus(const AppSettings& settings, const RoleStatusInputs& inputs)
{
    // The model the engine loads for the stored id: a retired id stands for
    // its successor, an unknown one for the smallest model.
    const BuiltinModel chosen = BuiltinModels::resolve(settings.builtinLLMModelRaw());
    const QString value = BuiltinModels::id(chosen);
    const std::optional<AdaptiveModelSpec> record = catalogRecord(AdaptiveModelRole::languageModel, value);
    RoleStatus status;
    if (record) {
        status = catalogStatus(*record, plainTitle(*record, settings), inputs);
    } else {
        status.name = settings.showModelNames() ? value : localized("Local AI");
        status.canDownload = true;
    }
    const std::optional<QString>& loaded = inputs.engines.loadedLanguageModel;
    status.loaded = loaded && BuiltinModels::resolve(*loaded) == chosen;
    return status;
}

RoleStatus neuralVoiceStatus(const AppSettings& settings, QString name, const RoleStatusInputs& inputs)
{
    RoleStatus status = catalogStatus(AdaptiveModelSpec::spec(AdaptiveModelID::supertonic3), std::move(name), inputs);
    status.needsVoiceTerms = !voiceTermsAccepted(settings);
    return status;
}

bool planVoiceIsNeural(const AdaptiveSetupController* adaptive)
{
    if (!adaptive || !adaptive->plan() || !adaptive->plan()->textToSpeechModel)
        return false;
    return adaptive->plan()->textToSpeechModel->model.preferenceValue == u"supertonic";
}

RoleStatus voiceStatus(const AppSettings& settings, const RoleStatusInputs& inputs)
{
    const QString engine = settings.ttsEngineRaw();
    if (engine == u"supertonic") {
        RoleStatus status = neuralVoiceStatus(settings, supertonicVoiceTitle(settings), inputs);
        status.loaded = inputs.engines.voiceLoaded;
        return status;
    }
    if (engine == u"qwen3tts")
        return speechServerStatus(settings.showModelNames() ? u"Qwen3-TTS"_qs : localized("Maximum studio voice"),
                                  inputs.engines.qwenTTSDownloaded, inputs.engines.qwenTTSReady, inputs);
    // The system voice speaks while the plan's neural voice is still to come.
    if (!settings.adaptiveTTSManualOverride() && planVoiceIsNeural(inputs.adaptive))
        return neuralVoiceStatus(settings, supertonicVoiceTitle(settings) + separator + localized("system voice until ready"),
                                 inputs);
    return builtInStatus(localized("System voice"));
}

} // namespace

bool voiceTermsAccepted(const AppSettings& settings)
{
    return settings.supertonicTermsAcceptedVersion() == QLatin1String(voiceTermsVersion);
}

bool isManualChoice(AdaptiveModelRole role, const AppSettings& settings)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return settings.adaptiveASRManualOverride();
    case AdaptiveModelRole::languageModel: return settings.adaptiveLLMManualOverride();
    case AdaptiveModelRole::textToSpeech: return settings.adaptiveTTSManualOverride();
    }
    return false;
}

std::optional<AdaptiveModelSpec> plannedModel(AdaptiveModelRole role, const AdaptiveSetupController* adaptive)
{
    if (!adaptive || !adaptive->plan())
        return std::nullopt;
    const AdaptiveSetupPlan& plan = *adaptive->plan();
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return plan.whisperModel.model;
    case AdaptiveModelRole::languageModel: return plan.languageModel.model;
    case AdaptiveModelRole::textToSpeech:
        if (plan.textToSpeechModel)
            return plan.textToSpeechModel->model;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<AdaptiveModelSpec> pendingRecommendation(AdaptiveModelRole role, const AppSettings& settings,
                                                       const AdaptiveSetupController* adaptive)
{
    if (!adaptive || !adaptive->isSetupRequired() || isManualChoice(role, settings))
        return std::nullopt;
    return plannedModel(role, adaptive);
}

QString valueInUse(AdaptiveModelRole role, const AppSettings& settings, const RoleStatusInputs& inputs)
{
    switch (role) {
    case AdaptiveModelRole::languageModel: return settings.builtinLLMModelRaw();
    case AdaptiveModelRole::textToSpeech: return settings.ttsEngineRaw();
    case AdaptiveModelRole::speechRecognition: break;
    }
    const std::optional<TranscriptionEngineKind> engine =
        transcriptionEngineKindFromRaw(settings.transcriptionEngineRaw());
    switch (engine.value_or(TranscriptionEngineKind::whisper)) {
    case TranscriptionEngineKind::whisper:
        return speechStatus(settings, inputs).systemStandsIn ? u"appleSpeech"_qs : settings.whisperModelRaw();
    case TranscriptionEngineKind::gigaamV3: return u"gigaam-v3"_qs;
    case TranscriptionEngineKind::nemotron35: return u"nemotron35"_qs;
    case TranscriptionEngineKind::appleSpeech: return u"appleSpeech"_qs;
    case TranscriptionEngineKind::qwen3asr: return u"qwen3asr"_qs;
    }
    return {};
}

RoleStatus roleStatus(AdaptiveModelRole role, const AppSettings& settings, const RoleStatusInputs& inputs)
{
    if (const std::optional<AdaptiveModelSpec> pending = pendingRecommendation(role, settings, inputs.adaptive)) {
        RoleStatus status = catalogStatus(*pending, plainTitle(*pending, settings) + separator + localized("recommended"),
                                          inputs);
        status.partOfPackage = true;
        status.systemStandsIn =
            pending->runtime == AdaptiveModelRuntime::coreMLWhisper && systemEngineStandsIn(status, inputs);
        status.needsVoiceTerms = role == AdaptiveModelRole::textToSpeech && pending->preferenceValue == u"supertonic"
                                 && !voiceTermsAccepted(settings);
        return status;
    }
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return speechStatus(settings, inputs);
    case AdaptiveModelRole::languageModel: return languageModelStatus(settings, inputs);
    case AdaptiveModelRole::textToSpeech: return voiceStatus(settings, inputs);
    }
    return {};
}

QString supertonicVoiceTitle(const AppSettings& settings)
{
    const bool names = settings.showModelNames();
    const qint64 voice = std::clamp<qint64>(settings.supertonicVoiceIndex(), 1, 5);
    QString title = (names ? u"Supertonic 3"_qs : localized("Instant neural voice")) + separator
                    + localized(settings.supertonicGender() == u"M" ? "Male" : "Female") + u' ' + QString::number(voice);
    if (names)
        title += u" ("_qs + settings.supertonicVoiceID() + u')';
    return title;
}

} // namespace qm
