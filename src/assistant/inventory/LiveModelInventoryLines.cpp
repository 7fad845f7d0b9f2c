// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/inventory/LiveModelInventory.h"

#include "core/types/LanguageChoice.h"
#include "core/types/TranscriptionEngineKind.h"
#include "models/adaptive/AdaptiveHardwareTier.h"

#include <algorithm>

namespace qm {

namespace {

using Verdict = LiveModelInventory::InstallVerdict;

// The short name of the Whisper-family engine, wherever the inventory names it.
const QString whisperLabel = QStringLiteral("Whisper");
// `capabilityState` recognises this text by "check" together with "progress"; keep both words when
// changing it.
const QString checkInProgress = QStringLiteral("installation check in progress");

// Gives the first catalog record with this preference value, or null when there is none. Passing a
// role keeps a record of another role with the same value from matching.
const AdaptiveModelSpec* recordMatching(const QString& preferenceValue,
                                        std::optional<AdaptiveModelRole> role = std::nullopt)
{
    const auto& catalog = AdaptiveModelSpec::catalog();
    const auto found = std::find_if(catalog.begin(), catalog.end(), [&](const AdaptiveModelSpec& spec) {
        return spec.preferenceValue == preferenceValue && (!role || spec.role == *role);
    });
    return found == catalog.end() ? nullptr : &*found;
}

// The three words of a catalog-based state.
QString stateByVerdict(Verdict verdict, const QString& yes, const QString& no)
{
    switch (verdict) {
    case Verdict::undetermined: return checkInProgress;
    case Verdict::yes: return yes;
    case Verdict::no: return no;
    }
    return checkInProgress;
}

QString withInstallation(const ModelInventoryReadings& readings, const AdaptiveModelSpec& planned)
{
    // Both callers come here only with a verified setup, so the verdict is yes or no. An
    // undetermined one would be worded as not installed.
    const bool installed = LiveModelInventory::installVerdict(readings, planned) == Verdict::yes;
    return planned.displayName + (installed ? QStringLiteral(" (installed)") : QStringLiteral(" (not installed)"));
}

bool isGigaAMInstalled(const ModelInventoryReadings& readings)
{
    // An undetermined verdict counts as not installed, so until the scan is verified
    // `routingNotes` names Whisper for Russian files.
    return LiveModelInventory::installVerdict(readings, AdaptiveModelSpec::spec(AdaptiveModelID::gigaAMV3))
           == Verdict::yes;
}

// A Whisper-family model that is not on disk: no job downloads it here, its
// jobs go to the system recogniser when that can transcribe, and otherwise
// nothing can until the model is downloaded.
QString whisperMissingState(const ModelInventoryReadings& readings)
{
    // Unset means that it is not yet known whether the system recogniser can transcribe, so
    // neither of the two firm statements below may be made.
    if (!readings.systemRecogniserRuns)
        return checkInProgress;
    return *readings.systemRecogniserRuns
               ? QStringLiteral("NOT installed — jobs use the system engine until it is downloaded (Settings → Models "
                                "& Quality)")
               : QStringLiteral("NOT installed — nothing here can transcribe until it is downloaded (Settings → "
                                "Models & Quality)");
}

QString whisperState(const ModelInventoryReadings& readings, const QString& modelName)
{
    // Also the outcome when the caller asked for no transcription service, as `agentBlock` does
    // without `withTranscription`.
    if (!readings.transcription)
        return QStringLiteral("not loaded yet (loads on first use)");
    // A model that is ready needs no look at the catalog, so this holds even for a name the
    // catalog does not list or before the scan is verified.
    if (readings.transcription->whisperReady)
        return QStringLiteral("loaded, ready");
    const AdaptiveModelSpec* record = recordMatching(modelName, AdaptiveModelRole::speechRecognition);
    // Without a record there is no id to look for in the scan, so the state stays open instead of
    // claiming that the model is missing.
    if (!record)
        return checkInProgress;
    return stateByVerdict(LiveModelInventory::installVerdict(readings, *record),
                          QStringLiteral("installed, loads on first use"), whisperMissingState(readings));
}

// The notes on where Russian and live audio go instead of Whisper.
QString routingNotes(const ModelInventoryReadings& readings)
{
    // The two notes are independent. With routing on, dictation set to auto, no streaming model,
    // the language set to Russian and GigaAM installed, the result is " · Live Auto/Russian →
    // Whisper (Nemotron not installed) · Russian files → GigaAM v3".
    if (!readings.autoRouteRussian)
        return {};
    QString notes;
    const auto dictation = languageChoiceFromRaw(readings.dictationLanguageRaw);
    // The same condition as in `namesStreamingModel`. If this one became wider, the note could say
    // "not installed" merely because nobody had looked at the disk.
    if (!dictation || *dictation == LanguageChoice::auto_ || *dictation == LanguageChoice::ru) {
        notes += readings.streamingModelInstalled
                     ? QStringLiteral(" · Live Auto/Russian → Nemotron 3.5")
                     : QStringLiteral(" · Live Auto/Russian → ") + whisperLabel + QStringLiteral(" (Nemotron not installed)");
    }
    // An unrecognised language is an empty optional and never equals Russian, so it adds no note,
    // while an unrecognised dictation language above does.
    if (languageChoiceFromRaw(readings.languageRaw) == LanguageChoice::ru)
        notes += QStringLiteral(" · Russian files → ")
                 + (isGigaAMInstalled(readings) ? QStringLiteral("GigaAM v3") : whisperLabel);
    return notes;
}

// A retired id reads as the model that replaced it.
BuiltinModel shownAs(BuiltinModel model)
{
    const auto& current = BuiltinModels::allCases();
    // A translator is returned before any replacement is looked up, so a loaded translator is
    // shown under its own name even if the list of current models lacks it.
    if (BuiltinModels::isTranslator(model) || std::find(current.begin(), current.end(), model) != current.end())
        return model;
    return BuiltinModels::resolve(BuiltinModels::id(model));
}

} // namespace

LiveModelInventory::RoleLine LiveModelInventory::speechRecognitionLine(const ModelInventoryReadings& readings)
{
    RoleLine line{AdaptiveModelRole::speechRecognition, {}, {}, std::nullopt};
    const auto verified = verifiedHardwareAndPlan(readings);
    // An unknown stored engine falls back to Whisper, so the switch has an engine to describe.
    const TranscriptionEngineKind engine =
        transcriptionEngineKindFromRaw(readings.transcriptionEngineRaw).value_or(TranscriptionEngineKind::whisper);
    // Only the Whisper case can set this, because the plan's speech model is compared with a
    // Whisper model name. Under another engine the planned model is offered as `best` whenever the
    // setup is verified.
    bool plannedIsInUse = false;
    switch (engine) {
    case TranscriptionEngineKind::whisper: {
        // The running service's model wins over the setting, which is used only when the readings
        // hold no service. The name, the state and the comparison with the plan then all speak of
        // the same model.
        const QString name = readings.transcription ? readings.transcription->currentModel : readings.whisperModelRaw;
        line.active = whisperLabel + QLatin1Char(' ') + name + routingNotes(readings);
        line.state = whisperState(readings, name);
        plannedIsInUse = verified && name == verified->plan.whisperModel.model.preferenceValue;
        break;
    }
    case TranscriptionEngineKind::gigaamV3:
        line.active = QStringLiteral("GigaAM-v3 (Russian, ONNX)");
        line.state = stateByVerdict(installVerdict(readings, AdaptiveModelSpec::spec(AdaptiveModelID::gigaAMV3)),
                                    QStringLiteral("installed, loads on first use"),
                                    QStringLiteral("NOT installed — downloads on first use"));
        break;
    case TranscriptionEngineKind::nemotron35:
        line.active = QStringLiteral("NVIDIA Nemotron 3.5 ASR Streaming 0.6B (not available on this computer)");
        // The flag can be relied on here, since `namesStreamingModel` is true for this engine
        // whatever the routing settings are.
        line.state = readings.streamingModelInstalled
                         ? QStringLiteral("installed, loads on first use")
                         : QStringLiteral("NOT installed — downloads only after explicit setup");
        break;
    case TranscriptionEngineKind::appleSpeech:
        line.active = QStringLiteral("System speech recogniser (pocketsphinx, English)");
        // Compares an optional with false: only a known false gives the "NOT installed" text, and
        // an unset value takes the other branch.
        line.state = readings.systemRecogniserRuns == false
                         ? QStringLiteral("NOT installed — the system recogniser has no model on this computer")
                         : QStringLiteral("system-managed, always available");
        break;
    case TranscriptionEngineKind::qwen3asr:
        line.active = QStringLiteral("Qwen3-ASR sidecar");
        line.state = speechServerWord(readings.speechServer);
        break;
    }
    if (verified && !plannedIsInUse)
        line.best = withInstallation(readings, verified->plan.whisperModel.model);
    return line;
}

LiveModelInventory::RoleLine LiveModelInventory::languageModelLine(const ModelInventoryReadings& readings)
{
    RoleLine line{AdaptiveModelRole::languageModel, {}, {}, std::nullopt};
    const BuiltinModel selected = BuiltinModels::resolve(readings.builtinModelRaw);
    const QString selectedID = BuiltinModels::id(selected);
    // The model in memory is named first, even when the setting has since moved to another one;
    // the selected model is named only while nothing is loaded.
    line.active = BuiltinModels::displayName(readings.loadedModel ? shownAs(*readings.loadedModel) : selected);
    if (readings.loadedModel) {
        line.state = QStringLiteral("loaded in memory");
    } else {
        const AdaptiveModelSpec* record = recordMatching(selectedID);
        const AdaptiveModelSpec& spec = record ? *record : AdaptiveModelSpec::spec(AdaptiveModelID::gemma4E2B4Bit);
        line.state = stateByVerdict(installVerdict(readings, spec), QStringLiteral("installed, loads on first Ask"),
                                    QStringLiteral("not installed"));
    }
    const auto verified = verifiedHardwareAndPlan(readings);
    // The plan is compared with the selected model, not with the loaded one, so choosing the
    // planned model removes the suggestion before it is loaded.
    if (verified && selectedID != verified->plan.languageModel.model.preferenceValue)
        line.best = withInstallation(readings, verified->plan.languageModel.model);
    return line;
}

LiveModelInventory::RoleLine LiveModelInventory::voiceLine(const ModelInventoryReadings& readings)
{
    RoleLine line{AdaptiveModelRole::textToSpeech, {}, {}, std::nullopt};
    // The stored value must match exactly; anything unknown ends in the system voice branch. None
    // of the branches sets `best`, so the voice line never carries a suggestion.
    if (readings.ttsEngineRaw == QLatin1String("supertonic")) {
        line.active = QStringLiteral("Supertonic 3, voice ") + readings.supertonicVoiceID;
        switch (readings.voice) {
        case SupertonicState::downloading:
        case SupertonicState::loading: line.state = QStringLiteral("preparing"); break;
        case SupertonicState::ready:
        case SupertonicState::speaking: line.state = QStringLiteral("loaded"); break;
        // Keeps at most 80 UTF-16 units of the message, so that a long error cannot swamp the
        // prompt line.
        case SupertonicState::error: line.state = QStringLiteral("error: ") + readings.voiceErrorMessage.left(80); break;
        // Idle says nothing about the files, so this is the one voice state that has to ask the
        // last scan.
        case SupertonicState::idle:
            line.state =
                stateByVerdict(installVerdict(readings, AdaptiveModelSpec::spec(AdaptiveModelID::supertonic3)),
                               QStringLiteral("installed, loads on first use"), QStringLiteral("not installed"));
            break;
        }
    } else if (readings.ttsEngineRaw == QLatin1String("qwen3tts")) {
        line.active = QStringLiteral("Qwen3-TTS (local Beta speech pack)");
        line.state = speechServerWord(readings.speechServer);
    } else {
        line.active = QStringLiteral("System voice (espeak-ng)");
        line.state = QStringLiteral("always available");
    }
    return line;
}

// The speech server's state as one word. Its own status line would not do:
// "installed but no Qwen3 model is selected" would read as ready.
QString LiveModelInventory::speechServerWord(QwenSpeechSidecarState::Case state)
{
    using Case = QwenSpeechSidecarState::Case;
    // Shared by the speech and the voice line. Each of the four phrases comes out of
    // `capabilityState` unchanged, so both prompt blocks agree on the server; a new phrase here
    // has to be checked against the order of tests there.
    switch (state) {
    case Case::ready: return QStringLiteral("ready locally");
    case Case::loading:
    case Case::starting: return QStringLiteral("preparing");
    case Case::failed: return QStringLiteral("needs attention");
    case Case::idle:
    case Case::disabled:
    case Case::notRequested: return QStringLiteral("not in use");
    }
    return QStringLiteral("not in use");
}

} // namespace qm
