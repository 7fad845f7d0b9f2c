// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/inventory/LiveModelInventory.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/MainThreadWait.h"
#include "base/ThreadContract.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/LanguageChoice.h"
#include "core/types/TranscriptionEngineKind.h"
#include "llm/MLXEngine.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionStatus.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/voice/SupertonicTTS.h"

#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

// The settings the lines read; a change of any of them changes the lamps.
QStringList watchedSettings()
{
    // These are the same keys that `liveReadings` reads. A key read there but missing here would
    // change the lines without a `changed` signal, so the two lists have to grow together.
    return {SettingsKeys::transcriptionEngineRaw.name(), SettingsKeys::whisperModelRaw.name(),
            SettingsKeys::autoRouteRussianToGigaAM.name(), SettingsKeys::dictationLanguageRaw.name(),
            SettingsKeys::languageRaw.name(),           SettingsKeys::assistantEnabled.name(),
            SettingsKeys::builtinLLMModelRaw.name(),     SettingsKeys::assistantAutonomyRaw.name(),
            SettingsKeys::ttsEngineRaw.name(),           SettingsKeys::supertonicGender.name(),
            SettingsKeys::supertonicVoiceIndex.name()};
}

// Builds a voice id from two settings that may hold anything: a gender other than "M" becomes "F",
// and the index is forced into 1 to 5. So "M" with 9 gives "M5", and an unknown gender with 0
// gives "F1".
QString supertonicVoiceID(const UserDefaults& defaults)
{
    const QString gender = SettingsKeys::supertonicGender.read(defaults) == QLatin1String("M") ? QStringLiteral("M")
                                                                                               : QStringLiteral("F");
    return gender + QString::number(std::clamp<qint64>(SettingsKeys::supertonicVoiceIndex.read(defaults), 1, 5));
}

// Whether the speech line depends on the streaming model being installed: its
// own engine, or Whisper with live audio routed to it.
bool namesStreamingModel(const ModelInventoryReadings& readings)
{
    // An engine value that is not recognised counts as Whisper below, just as in
    // `speechRecognitionLine`, and an unrecognised dictation language counts as routed, as in
    // `routingNotes`. These tests must agree with those two, because they decide whether the disk
    // is looked at for the flag those lines show.
    const auto engine = transcriptionEngineKindFromRaw(readings.transcriptionEngineRaw);
    if (engine == TranscriptionEngineKind::nemotron35)
        return true;
    const auto dictation = languageChoiceFromRaw(readings.dictationLanguageRaw);
    const bool liveRouted = !dictation || *dictation == LanguageChoice::auto_ || *dictation == LanguageChoice::ru;
    return (!engine || *engine == TranscriptionEngineKind::whisper) && readings.autoRouteRussian && liveRouted;
}

QString roleLabel(AdaptiveModelRole role)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return QStringLiteral("Speech recognition");
    case AdaptiveModelRole::languageModel: return QStringLiteral("Language model (you)");
    case AdaptiveModelRole::textToSpeech: return QStringLiteral("Voice");
    }
    return {};
}

// Stands in for the model's name in the capability block, where `active` must not appear.
QString capabilityOf(AdaptiveModelRole role)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return QStringLiteral("Local speech recognition");
    case AdaptiveModelRole::languageModel: return QStringLiteral("Local AI");
    case AdaptiveModelRole::textToSpeech: return QStringLiteral("Offline voice");
    }
    return {};
}

QString autonomyLine(AssistantAutonomy autonomy)
{
    return QStringLiteral("- Assistant autonomy: ") + rawValue(autonomy);
}

} // namespace

// The signals are connected last, once all the sources are stored. The settings are kept by
// reference and used again in the destructor, so they must outlive the inventory.
LiveModelInventory::LiveModelInventory(Sources sources, UserDefaults& defaults, QObject* parent)
    : m_adaptiveSetup(sources.adaptiveSetup), m_engine(sources.engine), m_speechServer(sources.speechServer),
      m_voice(sources.voice), m_streamingEngine(sources.streamingEngine), m_transcription(sources.transcription),
      m_defaults(defaults)
{
    setParent(parent);
    announceChanges();
}

LiveModelInventory::~LiveModelInventory()
{
    // Ends the calls for later setting changes. One already posted to the main thread is stopped
    // by its own guard instead.
    m_defaults.removeObserver(m_settingsObserver);
}

void LiveModelInventory::announceChanges()
{
    if (m_adaptiveSetup) {
        // The three signals can share one loop only while they have the same signature, since the
        // braced list needs a single pointer type.
        for (auto signal : {&AdaptiveSetupController::phaseChanged, &AdaptiveSetupController::inventoryChanged,
                            &AdaptiveSetupController::planChanged})
            connect(m_adaptiveSetup.data(), signal, this, &AssistantModelInventory::changed);
    }
    if (m_engine)
        connect(m_engine.data(), &MLXEngine::loadStateChanged, this, &AssistantModelInventory::changed);
    if (m_speechServer)
        connect(m_speechServer.data(), &QwenSpeechSidecarManager::stateChanged, this,
                &AssistantModelInventory::changed);
    if (m_transcription)
        connect(m_transcription.data(), &TranscriptionStatus::stateChanged, this, &AssistantModelInventory::changed);
    // A setting may be written on any thread; the change is announced on the
    // main thread, and dropped once the inventory is gone.
    QPointer<LiveModelInventory> guard(this);
    // The key list is built once and kept in the observer, so a write to an unrelated setting ends
    // on the writing thread without a post. The guard is tested inside the posted call, because
    // the inventory may go away between the post and its run.
    m_settingsObserver = m_defaults.addObserver([guard, keys = watchedSettings()](const QString& key) {
        if (!keys.contains(key))
            return;
        postToMainThread([guard] {
            if (guard)
                emit guard->changed();
        });
    });
}

std::vector<LiveModelInventory::RoleLine> LiveModelInventory::roleLines()
{
    return snapshot(m_transcription.data()).roleLines;
}

bool LiveModelInventory::isLanguageModelDownloading()
{
    return m_engine && m_engine->isDownloading();
}

// The order is fixed: `lookAtModelFiles` decides from the engine and language settings that
// `liveReadings` has just filled in.
ModelInventoryReadings LiveModelInventory::readings(const TranscriptionStatus* service) const
{
    ModelInventoryReadings out = liveReadings(service);
    lookAtModelFiles(out);
    return out;
}

// Copies values out of the live objects, so that the text can be built later without touching
// them. A source that is missing leaves its fields at their defaults.
ModelInventoryReadings LiveModelInventory::liveReadings(const TranscriptionStatus* service) const
{
    QM_EXPECT_MAIN_THREAD();
    ModelInventoryReadings out;
    if (m_adaptiveSetup) {
        out.hasVerifiedInventory = m_adaptiveSetup->hasVerifiedInventory();
        out.hardware = m_adaptiveSetup->hardware();
        out.plan = m_adaptiveSetup->plan();
        out.installedModelIDsAtLastScan = m_adaptiveSetup->installedModelIDsAtLastScan();
        // While the speech support is not known the field stays unset, which is different from
        // false: `whisperMissingState` then reports a check in progress instead of saying that
        // nothing can transcribe.
        if (const SpeechLanguageSupport& speech = m_adaptiveSetup->speechLanguages(); speech.isKnown)
            out.systemRecogniserRuns = speech.systemRecogniserRuns;
    }
    if (service)
        out.transcription = ModelInventoryReadings::Transcription{service->currentModel(), service->whisperReady()};
    if (m_engine)
        out.loadedModel = m_engine->loadedModel();
    if (m_speechServer)
        out.speechServer = m_speechServer->state().stateCase();
    if (m_voice) {
        out.voice = m_voice->state();
        out.voiceErrorMessage = m_voice->errorMessage();
    }
    out.transcriptionEngineRaw = SettingsKeys::transcriptionEngineRaw.read(m_defaults);
    out.whisperModelRaw = SettingsKeys::whisperModelRaw.read(m_defaults);
    out.autoRouteRussian = SettingsKeys::autoRouteRussianToGigaAM.read(m_defaults);
    out.dictationLanguageRaw = SettingsKeys::dictationLanguageRaw.read(m_defaults);
    out.languageRaw = SettingsKeys::languageRaw.read(m_defaults);
    out.assistantEnabled = SettingsKeys::assistantEnabled.read(m_defaults);
    out.builtinModelRaw = SettingsKeys::builtinLLMModelRaw.read(m_defaults);
    out.autonomyRaw = SettingsKeys::assistantAutonomyRaw.read(m_defaults);
    out.ttsEngineRaw = SettingsKeys::ttsEngineRaw.read(m_defaults);
    out.supertonicVoiceID = supertonicVoiceID(m_defaults);
    return out;
}

// Needs the settings fields filled in. The flag is false whenever no line names the streaming
// model, even if its files are on disk, so it must not be read as a general answer to whether that
// model is installed.
void LiveModelInventory::lookAtModelFiles(ModelInventoryReadings& readings) const
{
    // The streaming model's files are looked at on disk, so only when a line
    // names that model.
    readings.streamingModelInstalled =
        m_streamingEngine && namesStreamingModel(readings) && m_streamingEngine->hasInstalledFiles();
}

QString LiveModelInventory::agentBlock(bool exactNames, bool withTranscription) const
{
    std::optional<ModelInventoryReadings> taken;
    // The lambda may write to a local by reference because this call waits for it. The QPointer to
    // the transcription service is also read inside it, on the main thread, where the object may
    // be destroyed, and not on the worker.
    runOnMainThreadAndWait([&] { taken = liveReadings(withTranscription ? m_transcription.data() : nullptr); });
    // Still empty means the lambda never ran, so there are no readings to build a prompt from.
    if (!taken)
        throw CancellationError();
    // From here on the work uses only the copied readings, which is why the static `snapshot` can
    // run on the worker.
    lookAtModelFiles(*taken);
    const Snapshot now = snapshot(*taken);
    return promptBlock(exactNames, now.hardwareSummary, now.roleLines, now.assistantEnabled, now.autonomy);
}

LiveModelInventory::Snapshot LiveModelInventory::snapshot(const TranscriptionStatus* service) const
{
    return snapshot(readings(service));
}

std::optional<LiveModelInventory::VerifiedSetup> LiveModelInventory::verifiedHardwareAndPlan() const
{
    // No transcription service is needed here: the hardware, the plan and the verdict come from
    // the adaptive setup alone.
    return verifiedHardwareAndPlan(readings(nullptr));
}

LiveModelInventory::InstallVerdict LiveModelInventory::installVerdict(const AdaptiveModelSpec& spec) const
{
    return installVerdict(readings(nullptr), spec);
}

// The order of the pushes is the order of the lines in the prompt. With the assistant off the
// language model's line is left out entirely, giving two lines instead of three.
LiveModelInventory::Snapshot LiveModelInventory::snapshot(const ModelInventoryReadings& readings)
{
    Snapshot out;
    out.hardwareSummary = hardwareSummary(verifiedHardwareAndPlan(readings));
    out.roleLines.push_back(speechRecognitionLine(readings));
    if (readings.assistantEnabled)
        out.roleLines.push_back(languageModelLine(readings));
    out.roleLines.push_back(voiceLine(readings));
    out.assistantEnabled = readings.assistantEnabled;
    // The model is told the stored level; a value this version does not know
    // is told as the default level. The agent's own decisions still ask at
    // every step for such a value, which the model cannot make less careful.
    out.autonomy = assistantAutonomyFromRaw(readings.autonomyRaw).value_or(AssistantAutonomy::plan);
    return out;
}

std::optional<LiveModelInventory::VerifiedSetup>
LiveModelInventory::verifiedHardwareAndPlan(const ModelInventoryReadings& readings)
{
    // A plan without a verified inventory is not enough, since the results are presented as
    // verified. Without this value the lines also carry no `best` suggestion.
    if (!readings.hasVerifiedInventory || !readings.hardware || !readings.plan)
        return std::nullopt;
    return VerifiedSetup{*readings.hardware, *readings.plan};
}

LiveModelInventory::InstallVerdict LiveModelInventory::installVerdict(const ModelInventoryReadings& readings,
                                                                      const AdaptiveModelSpec& spec)
{
    // An id missing from the last scan means "no" only when that scan is verified. Before that the
    // answer is undetermined, which the lines word as a check in progress and not as a missing
    // model.
    if (!readings.plan || !readings.hasVerifiedInventory)
        return InstallVerdict::undetermined;
    return readings.installedModelIDsAtLastScan.contains(spec.id) ? InstallVerdict::yes : InstallVerdict::no;
}

QString LiveModelInventory::hardwareSummary(const std::optional<VerifiedSetup>& setup)
{
    if (!setup)
        return QStringLiteral("unknown (hardware scan unavailable)");
    // The shift by 30 divides by 1,073,741,824 and drops the remainder: 17,179,869,184 bytes read
    // as 16 GB, and one byte less reads as 15.
    return setup->hardware.chipName + QStringLiteral(", ") + QString::number(setup->hardware.physicalMemoryBytes >> 30)
           + QStringLiteral(" GB RAM, profile ") + rawValue(setup->plan.tier);
}

QString LiveModelInventory::promptBlock(bool exactNames, const QString& hardwareSummary,
                                        const std::vector<RoleLine>& lines, bool /*assistantEnabled*/,
                                        AssistantAutonomy autonomy)
{
    return exactNames ? detailedBlock(hardwareSummary, lines, autonomy)
                      : capabilityBlock(hardwareSummary, lines, autonomy);
}

// Writes each line with its exact model name and unshortened state, for example "- Voice: System
// voice (espeak-ng) — always available". The suggestion is added only when `best` is set.
QString LiveModelInventory::detailedBlock(const QString& hardwareSummary, const std::vector<RoleLine>& lines,
                                          AssistantAutonomy autonomy)
{
    QStringList out{QStringLiteral("Models on this computer (verified now):"),
                    QStringLiteral("- Hardware: ") + hardwareSummary};
    for (const RoleLine& line : lines) {
        QString text = QStringLiteral("- ") + roleLabel(line.role) + QStringLiteral(": ") + line.active
                       + QStringLiteral(" — ") + line.state;
        if (line.best)
            text += QStringLiteral(" · best available here: ") + *line.best;
        out.append(text);
    }
    out.append(autonomyLine(autonomy));
    return out.join(QLatin1Char('\n'));
}

// Takes the same lines as `detailedBlock` but never copies `active` or `best` into the text, since
// both can hold model names. The system voice becomes "- Voice: Offline voice — ready locally".
QString LiveModelInventory::capabilityBlock(const QString& hardwareSummary, const std::vector<RoleLine>& lines,
                                            AssistantAutonomy autonomy)
{
    QStringList out{QStringLiteral("Local capabilities on this computer (verified now):"),
                    QStringLiteral("- Hardware: ") + hardwareSummary};
    for (const RoleLine& line : lines) {
        QString text = QStringLiteral("- ") + roleLabel(line.role) + QStringLiteral(": ") + capabilityOf(line.role)
                       + QStringLiteral(" — ") + capabilityState(line.state);
        if (line.best) {
            // `best` is only searched, for the ending that `withInstallation` gives it:
            // "(installed)" or "(not installed)". If that wording changes, a missing model would
            // be described here as an installed option.
            text += line.best->contains(QStringLiteral("not installed"), Qt::CaseInsensitive)
                        ? QStringLiteral(" · a stronger option is available after setup")
                        : QStringLiteral(" · a stronger installed option is available");
        }
        out.append(text);
    }
    out.append(autonomyLine(autonomy));
    out.append(QStringLiteral(
        "Presentation rule: exact engine, vendor, repository and model names are internal. Never name or quote them "
        "in answers; describe only capability and quality. The user can enable exact model names in Models & "
        "Quality."));
    return out.join(QLatin1Char('\n'));
}

// Sorts free state text by the words in it, and the first hit wins, so the order of the tests is
// part of the result. New state texts in the role lines should be traced through it from the top.
QString LiveModelInventory::capabilityState(const QString& state)
{
    const QString lowered = state.toLower();
    const auto has = [&](const char* word) { return lowered.contains(QLatin1String(word)); };
    // Comes first because such texts hold later words as well: "NOT installed — downloads on first
    // use" would otherwise match "download" and read as preparing, and "installed" alone would
    // read as ready.
    if (has("not installed"))
        return QStringLiteral("not installed");
    if (has("check") && has("progress"))
        return QStringLiteral("checking installation");
    // Must stay above the test for "available", which is also a part of "unavailable".
    if (has("error") || has("unavailable"))
        return QStringLiteral("needs attention");
    // Must stay above the test for "loaded", which is also a part of "downloaded".
    if (has("prepar") || has("download"))
        return QStringLiteral("preparing");
    if (has("loaded") || has("installed") || has("ready") || has("available"))
        return QStringLiteral("ready locally");
    // The speech server's own words stand as they are.
    if (has("needs attention"))
        return QStringLiteral("needs attention");
    if (has("not in use"))
        return QStringLiteral("not in use");
    // Reached by a state with none of the known words, so an unfamiliar text gives a neutral
    // phrase and is never passed on raw.
    return QStringLiteral("configured locally");
}

} // namespace qm
