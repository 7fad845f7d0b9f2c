// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalEngineStatusModel.h"

#include "LanguageModelAvailability.h"

#include "LanguageModelQuality.h"
#include "MainWindowModel.h"
#include "WindowNavigation.h"
#include "ui/SettingsWatch.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "llm/BuiltinModel.h"
#include "core/roles/AdaptiveSetupControl.h"
#include "core/roles/AssistantModelInventory.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "platform/UserDefaults.h"
#include "services/transcription/TranscriptionStatus.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/voice/SupertonicTTS.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

// The settings the pill and its lamps read.
QStringList watchedKeys()
{
    return {SettingsKeys::showModelNames.name(),         SettingsKeys::builtinLLMModelRaw.name(),
            SettingsKeys::transcriptionEngineRaw.name(), SettingsKeys::ttsEngineRaw.name(),
            SettingsKeys::qwenSpeechPackEnabled.name(),  SettingsKeys::qwenASRModeRaw.name(),
            SettingsKeys::qwenTTSModeRaw.name(),         SettingsKeys::assistantEnabled.name()};
}

// The failed lamp's sentence for the one role whose line needs attention:
// a speech model that failed is no fault of the local AI.
QString roleNeedsAttention(AdaptiveModelRole role)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition:
        return localized(QStringLiteral("Speech recognition needs attention. Open Models & Quality to repair it."));
    case AdaptiveModelRole::textToSpeech:
        return localized(QStringLiteral("The voice needs attention. Open Models & Quality to repair it."));
    case AdaptiveModelRole::languageModel: break;
    }
    return systemLampSummary(SystemLamp::failed);
}

// That speech recognition works, and, while the system engine takes the jobs
// of a speech model not downloaded yet, until when and where to change it.
QString speechReadySentence(const LocalEngineStatus& status)
{
    return localized(status.systemEngineStandsIn
                         ? QStringLiteral("Local speech recognition is ready: the system engine transcribes until a "
                                          "Whisper model is downloaded in Models & Quality.")
                         : QStringLiteral("Local speech recognition is ready."));
}

} // namespace

LocalEngineStatusModel::LocalEngineStatusModel(MainWindowModel* window, SpeechServerInstallCheck::Probe probe)
    : QObject(window), m_window(*window), m_installCheck(new SpeechServerInstallCheck(std::move(probe), this))
{
    observeInputs();
    refreshInstallCheckIfUsed();
    m_presentation = present(LocalEngineStatus::derive(gatherInputs()));
    logLamp(m_presentation.status.lamp);
}

void LocalEngineStatusModel::logLamp(SystemLamp lamp)
{
    static const char* const names[] = {"ready", "preparing", "failed"};
    QuillmarshLog::app.info(QStringLiteral("Local engine pill: ") + QString::fromLatin1(names[int(lamp)]));
}

LocalEngineStatusModel::~LocalEngineStatusModel() = default;

void LocalEngineStatusModel::openModelsAndQuality()
{
    m_window.navigation()->openModelsAndQuality();
}

void LocalEngineStatusModel::openActivity()
{
    m_window.navigation()->setSelectedNav(QuillmarshNav::activity);
}

void LocalEngineStatusModel::recompute()
{
    Presentation next = present(LocalEngineStatus::derive(gatherInputs()));
    if (next == m_presentation)
        return;
    // The lamp as it turns, for the scripts that walk the window.
    if (next.status.lamp != m_presentation.status.lamp)
        logLamp(next.status.lamp);
    m_presentation = std::move(next);
    emit changed();
}

void LocalEngineStatusModel::observeInputs()
{
    const MainWindowEnvironment& env = m_window.environment();
    auto changedNow = [this] { recompute(); };
    auto changedOnDisk = [this] { inputChanged(); };
    m_settings = new SettingsWatch(env.requiredDefaults(), watchedKeys(), this);
    connect(m_settings, &SettingsWatch::changed, this, changedOnDisk);
    connect(m_installCheck, &SpeechServerInstallCheck::changed, this, changedNow);
    InterfaceLanguage::followChanges(this, changedNow);
    if (env.transcription)
        connect(env.transcription, &TranscriptionStatus::stateChanged, this, changedNow);
    if (env.modelDownloads)
        connect(env.modelDownloads, &ModelDownloadCenter::itemsChanged, this, changedOnDisk);
    if (env.modelInventory)
        connect(env.modelInventory.get(), &AssistantModelInventory::changed, this, changedNow);
    // The setup's phase and note decide the pill while the assistant is off;
    // without this the pill would keep a finished setup's "preparing".
    if (env.adaptiveSetup)
        connect(env.adaptiveSetup.get(), &AdaptiveSetupControl::changed, this, changedNow);
    if (env.speechServer)
        connect(env.speechServer, &QwenSpeechSidecarManager::stateChanged, this, changedOnDisk);
    // The local voice tells its states to the read-aloud router only; every
    // change the router publishes is a moment to read the voice's state again.
    if (env.readAloud)
        connect(env.readAloud.get(), &SpeechSynthesizerControl::changed, this, changedNow);
}

// A change that may have installed or removed something of the speech server
// (its settings, its state, a finished download): ask the disk again, off the
// main thread, and redraw with what is known now.
void LocalEngineStatusModel::inputChanged()
{
    refreshInstallCheckIfUsed();
    recompute();
}

void LocalEngineStatusModel::refreshInstallCheckIfUsed()
{
    const RoleLampInputs settings = RoleLampInputs::fromSettings(defaults());
    if (settings.transcriptionEngineRaw == u"qwen3asr" || settings.ttsEngineRaw == u"qwen3tts")
        m_installCheck->refresh();
}

const UserDefaults& LocalEngineStatusModel::defaults() const
{
    return m_window.environment().requiredDefaults();
}

LocalEngineStatus::Inputs LocalEngineStatusModel::gatherInputs() const
{
    const MainWindowEnvironment& env = m_window.environment();
    LocalEngineStatus::Inputs inputs;
    inputs.lamps = RoleLampInputs::fromSettings(defaults());
    if (env.modelInventory) {
        inputs.lines = env.modelInventory->roleLines();
        inputs.lamps.isLanguageModelDownloading = env.modelInventory->isLanguageModelDownloading();
    }
    inputs.lamps.isLoadingSpeechModel = env.transcription && env.transcription->isLoadingModel();
    if (env.transcription)
        inputs.speechEngineNote = env.transcription->engineNoteFailure();
    if (env.supertonic)
        inputs.lamps.supertonic = env.supertonic->state();
    if (env.speechServer)
        inputs.lamps.speechServer = env.speechServer->state().stateCase();
    inputs.lamps.speechServerInstallation = m_installCheck->answer();
    if (env.modelDownloads && !env.modelDownloads->items().isEmpty()) {
        inputs.downloadName = env.modelDownloads->items().first().displayName;
        inputs.downloadNote = env.modelDownloads->items().first().note;
    }
    if (env.adaptiveSetup) {
        const AdaptiveSetupControl::State setup = env.adaptiveSetup->state();
        inputs.setupPhase = setup.phase;
        inputs.setupProgressNote = setup.progressNote;
        inputs.setupFailureMessage = setup.failureMessage;
        inputs.setupFailureCause = setup.failureCause;
    }
    return inputs;
}

bool LocalEngineStatusModel::isLanguageModelOnDisk() const
{
    const MainWindowEnvironment& env = m_window.environment();
    if (!env.adaptiveSetup)
        return true;
    const AdaptiveSetupControl::State setup = env.adaptiveSetup->state();
    // Before a verified scan nothing is known to be missing. A stored id of an
    // earlier version stands for the current model it maps onto.
    const QString chosen = BuiltinModels::id(BuiltinModels::resolve(SettingsKeys::builtinLLMModelRaw.read(defaults())));
    return !setup.hasVerifiedInventory || setup.installedLanguageModels.contains(chosen);
}

LocalEngineStatusModel::Presentation LocalEngineStatusModel::present(const LocalEngineStatus& status) const
{
    const bool showNames = SettingsKeys::showModelNames.read(defaults());
    // Where the language model cannot run, the quality words of the built-in
    // model and "Local AI is ready" would promise an assistant that is not
    // there: the pill says speech only, and the tooltip says why.
    const QString unavailable = languageModelUnavailableKey(m_window.environment());
    const bool speechOnly = !unavailable.isEmpty() && !showNames;
    // A language model the last scan did not find on disk has no quality to
    // promise: the pill says it is not downloaded, and the tooltip where to
    // get it.
    const bool notDownloaded = !speechOnly && !showNames && !isLanguageModelOnDisk();
    // The assistant's own trouble is said beside the engines' lamp, in place
    // of a quality it cannot deliver now.
    const bool assistantFailed =
        !speechOnly && !notDownloaded && !showNames && status.assistantLamp == SystemLamp::failed;
    const QString model = showNames         ? status.detail
                          : speechOnly      ? localized(QStringLiteral("Speech only"))
                          : notDownloaded   ? localized(QStringLiteral("AI model not downloaded"))
                          : assistantFailed ? localized(QStringLiteral("AI model needs attention"))
                                            : languageModelQualityLabel(SettingsKeys::builtinLLMModelRaw.read(defaults()));
    const QString title = systemLampTitle(status.lamp);
    const QString engine = localized(QStringLiteral("Local engine"));
    Presentation shown;
    shown.status = status;
    shown.stateText = engine + QStringLiteral(" · ") + title;
    shown.modelText = speechOnly || notDownloaded || assistantFailed
                          ? model
                          : localized(showNames ? QStringLiteral("Model") : QStringLiteral("Quality"))
                                + QStringLiteral(": ") + model;
    const QString speechReady = speechReadySentence(status);
    if (showNames)
        shown.tooltip = status.help;
    else if (status.cause)
        shown.tooltip = (status.lamp == SystemLamp::ready ? speechReady + QLatin1Char(' ') : QString())
                        + localized(failureCauseKey(*status.cause));
    else if (notDownloaded && status.lamp == SystemLamp::ready)
        shown.tooltip = speechReady + QLatin1Char(' ')
                        + localized(QStringLiteral("The local AI model is not downloaded yet. Download it in Models & "
                                                   "Quality."));
    else if (speechOnly && status.lamp == SystemLamp::ready)
        shown.tooltip = speechReady + QLatin1Char(' ') + localized(unavailable);
    else if (assistantFailed)
        shown.tooltip = (status.lamp == SystemLamp::ready ? speechReady + QLatin1Char(' ') : QString())
                        + localized(QStringLiteral("The local AI model needs attention. Open Models & Quality to "
                                                   "repair it."));
    else if (status.lamp == SystemLamp::failed && status.failedRole)
        shown.tooltip = roleNeedsAttention(*status.failedRole);
    else if (status.lamp == SystemLamp::ready && status.systemEngineStandsIn)
        shown.tooltip = speechReady; // not the strongest setup: the speech model is missing
    else
        shown.tooltip = systemLampSummary(status.lamp);
    shown.accessibleName = engine + QStringLiteral(": ") + title + QStringLiteral(". ") + model;
    shown.accessibleHint = shown.tooltip + QLatin1Char(' ') + localized(QStringLiteral("Open Models & Quality"));
    return shown;
}

} // namespace qm
