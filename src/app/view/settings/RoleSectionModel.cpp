// SPDX-License-Identifier: GPL-3.0-or-later
#include "RoleSectionModel.h"

#include "RoleCatalog.h"
#include "RoleStatusRules.h"
#include "base/ThreadContract.h"
#include "core/CausedFailure.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/settings/AppSettings.h"
#include "core/types/LanguageChoice.h"
#include "core/types/LanguageNameInInterface.h"
#include "core/types/SpeechLanguageSupport.h"
#include "core/types/TranscriptionEngineKind.h"
#include "models/ModelDownloadCenter.h"
#include "models/adaptive/AdaptiveSetupController.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

namespace {

using Phase = AdaptiveSetupController::Phase;

// Derives what one role's section shows from the settings, the adaptive setup, the downloads, the
// engines' readings and the role's job slot. The constructor fills in the jobs object, connects
// the sources and runs a first refresh; later signals run the same refresh. A refresh rebuilds the
// picker, the status, the card and two visibility flags, then emits one changed signal. Some
// getters return those cached results, while others, such as the error text and the busy flag,
// read their source at the time of the call. Sources other than the jobs may be null, and the code
// then falls back to defaults.
QString preferredModel(AdaptiveModelRole role, const AppSettings& settings)
{
    switch (role) {
    case AdaptiveModelRole::speechRecognition: return settings.adaptivePreferredASRModelRaw();
    case AdaptiveModelRole::languageModel: return settings.adaptivePreferredLLMModelRaw();
    case AdaptiveModelRole::textToSpeech: return settings.adaptivePreferredTTSModelRaw();
    }
    return {};
}

// Whether live speech would route Russian through the automatic path.
bool russianRoutesAutomatically(const AppSettings& settings)
{
    // The two language settings treat an unknown value differently. An unreadable dictation
    // language counts as possibly Russian, like auto, whereas the file language must be exactly
    // Russian, since an empty optional never equals a value. With dictation set to another
    // language and files to Russian, the language part still holds.
    const std::optional<LanguageChoice> dictation = languageChoiceFromRaw(settings.dictationLanguageRaw());
    const bool dictationMayBeRussian =
        !dictation || *dictation == LanguageChoice::auto_ || *dictation == LanguageChoice::ru;
    const bool filesInRussian = languageChoiceFromRaw(settings.languageRaw()) == LanguageChoice::ru;
    const std::optional<TranscriptionEngineKind> engine =
        transcriptionEngineKindFromRaw(settings.transcriptionEngineRaw());
    // An unknown engine value counts as the Whisper family, the same fallback speechRequest uses,
    // so prompt and preparation agree on the engine.
    const bool whisperFamily = !engine || *engine == TranscriptionEngineKind::whisper;
    return (dictationMayBeRussian || filesInRussian) && whisperFamily && settings.autoRouteRussianToGigaAM();
}

} // namespace

RoleSectionModel::RoleSectionModel(AdaptiveModelRole role, const ModelsPaneContext& context, QObject* parent)
    : QObject(parent)
    , m_role(role)
    , m_context(context)
    , m_otherEntries(this)
{
    QM_EXPECT_MAIN_THREAD();
    // This has to come before the child models are built and before observe(): the children
    // receive m_context, and observe() and jobs() use the pointer without a check. The fallback
    // object is a child of this section and is destroyed with it.
    if (!m_context.jobs) {
        m_ownJobs = new ModelsPaneJobs(this);
        m_context.jobs = m_ownJobs;
    }
    if (role != AdaptiveModelRole::languageModel)
        m_speechServerPanel = new SpeechServerPanelModel(role, m_context, this);
    if (role == AdaptiveModelRole::textToSpeech)
        m_voiceOptions = new VoiceOptionsModel(m_context, this);
    // Connecting first means no change between the initial refresh and the subscriptions can be
    // missed.
    observe();
    refresh();
}

RoleSectionModel::~RoleSectionModel() = default;

// Dereferences without a check because the constructor guarantees a jobs object; one supplied by
// the context has to outlive this section.
ModelsPaneJobs& RoleSectionModel::jobs() const
{
    return *m_context.jobs;
}

void RoleSectionModel::observe()
{
    // Each connection uses this section as its context object, so Qt drops it when the section is
    // destroyed and the captured pointer is not used afterwards.
    const auto again = [this] { refresh(); };
    if (m_context.settings)
        connect(m_context.settings, &AppSettings::objectWillChange, this, again);
    if (m_context.adaptive) {
        connect(m_context.adaptive, &AdaptiveSetupController::phaseChanged, this, again);
        connect(m_context.adaptive, &AdaptiveSetupController::inventoryChanged, this, again);
        connect(m_context.adaptive, &AdaptiveSetupController::planChanged, this, again);
    }
    if (m_context.downloads)
        connect(m_context.downloads, &ModelDownloadCenter::itemsChanged, this, again);
    connect(m_context.jobs, &ModelsPaneJobs::refreshTickChanged, this, again);
    // The signal names the slot that changed, so a job of another role does not make this section
    // recompute everything.
    connect(m_context.jobs, &ModelsPaneJobs::jobChanged, this, [this](ModelsPaneJob job) {
        if (job == paneJobFor(m_role))
            refresh();
    });
    // The picker's rows and the card hold texts composed in one language.
    InterfaceLanguage::followChanges(this, again);
}

// No value means nothing is known to prevent live speech, which includes the case of no
// preparation object at all. The picker, the status rules and the live prompt all take their
// answer from here, so they agree.
std::optional<QString> RoleSectionModel::liveSpeechUnavailable() const
{
    if (!m_context.rolePreparation)
        return std::nullopt;
    const std::optional<QString> reason = m_context.rolePreparation->liveSpeechUnavailableReason();
    // The engine's own reason names its model; a pane that hides model names
    // says the same of the capability.
    if (reason && m_context.settings && !m_context.settings->showModelNames())
        return localized("The newest live speech recognition is not available on Linux yet.");
    return reason;
}

QString RoleSectionModel::currentChoice() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_context.settings || !isManualChoice(m_role, *m_context.settings))
        return QStringLiteral("auto");
    // A role the first run pinned (declined or refused there) names no model:
    // the row marked is the engine that serves the role now.
    const QString preferred = preferredModel(m_role, *m_context.settings);
    // An empty preferred model under a manual choice is therefore not shown as Auto: valueInUse
    // supplies the value, and the picker looks for the row that carries it.
    return preferred.isEmpty() ? valueInUse(m_role, *m_context.settings, statusInputs()) : preferred;
}

RoleStatusInputs RoleSectionModel::statusInputs() const
{
    RoleStatusInputs inputs;
    inputs.adaptive = m_context.adaptive;
    if (m_context.rolePreparation)
        inputs.engines = m_context.rolePreparation->readings();
    inputs.availability = m_context.engineAvailability;
    inputs.liveSpeechUnavailable = liveSpeechUnavailable();
    return inputs;
}

void RoleSectionModel::refresh()
{
    // The helpers below dereference the settings without a check of their own, so this return is
    // what allows them to. Without settings, the cached members keep their defaults and changed()
    // is not emitted.
    if (!m_context.settings)
        return;
    refreshPicker();
    refreshCard();
    m_showsLivePrompt = computeLivePrompt();
    m_showsSpeechServerPanel = computeSpeechServerPanel();
    // Emitted last, so that a binding re-reading its properties finds the picker, card and flags
    // from the same pass.
    emit changed();
}

void RoleSectionModel::refreshPicker()
{
    const AppSettings& settings = *m_context.settings;
    const RoleEngineReadings readings =
        m_context.rolePreparation ? m_context.rolePreparation->readings() : RoleEngineReadings{};
    RoleCatalogInputs inputs;
    inputs.showModelNames = settings.showModelNames();
    inputs.qwenASRMode = settings.qwenASRModeRaw();
    inputs.qwenTTSMode = settings.qwenTTSModeRaw();
    inputs.qwenASRReady = readings.qwenASRReady;
    inputs.qwenTTSReady = readings.qwenTTSReady;
    if (m_context.adaptive)
        inputs.hardware = m_context.adaptive->hardware();
    inputs.engines = m_context.engineAvailability;
    inputs.liveSpeechUnavailable = liveSpeechUnavailable();
    m_entries = catalogEntries(m_role, inputs);

    // Splits the catalogue into the one chosen row and the rest, keeping the order. If no entry
    // carries the choice, m_chosen stays empty and every entry lands in the other list; the reset
    // above the loop keeps an earlier choice from surviving.
    const QString choice = currentChoice();
    m_chosen.reset();
    std::vector<CatalogEntry> others;
    for (const CatalogEntry& entry : m_entries) {
        if (entry.value == choice)
            m_chosen = entry;
        else
            others.push_back(entry);
    }
    m_otherEntries.setEntries(std::move(others));

    // The Auto row names what the automatic choice picks now.
    QString suffix;
    const bool names = settings.showModelNames();
    // This case goes first and asks for no plan or installed check: the engine is already the
    // stored one and was not pinned by hand. With model names shown, the title ends in “ ·
    // Qwen3-TTS”, otherwise in the localized “Studio voice”. If neither branch applies, the suffix
    // stays empty.
    if (m_role == AdaptiveModelRole::textToSpeech && settings.ttsEngineRaw() == u"qwen3tts"
        && !settings.adaptiveTTSManualOverride()) {
        suffix = u" · "_qs + (names ? u"Qwen3-TTS"_qs : localized("Studio voice"));
    } else if (const std::optional<AdaptiveModelSpec> planned = plannedModel(m_role, m_context.adaptive);
               planned && m_context.adaptive->isVerifiedInstalled(planned->id)) {
        // Only a model on this computer is what Auto runs; one still to be
        // downloaded is offered by the card below, not claimed here.
        suffix = u" · "_qs + (names ? planned->displayName : subtitle(planned->id));
    }
    m_autoTitle = localized("Auto — best this computer can run") + suffix;
}

void RoleSectionModel::refreshCard()
{
    const AppSettings& settings = *m_context.settings;
    // The status has to be renewed before the card, because RoleCard::make below combines it with
    // the inputs gathered here.
    m_status = roleStatus(m_role, settings, statusInputs());

    const ModelsPaneJob slot = paneJobFor(m_role);
    RoleCardInputs card;
    card.busy = jobs().isBusy(slot);
    if (m_context.downloads)
        card.download = roleDownload(m_role, m_context.downloads->items());
    card.note = jobs().note(slot);
    card.showModelNames = settings.showModelNames();
    card.developerMode = settings.developerMode();
    card.speechServerEnabled = settings.qwenSpeechPackEnabled();
    card.speechRuntimeReady = m_context.adaptive && m_context.adaptive->isQwenRuntimeVerifiedAtLastScan();
    card.hasPendingRecommendation = pendingRecommendation(m_role, settings, m_context.adaptive).has_value();
    // Without an adaptive setup, the total and the phase keep the defaults of RoleCardInputs.
    if (m_context.adaptive) {
        card.pendingDownloadTotal = m_context.adaptive->pendingDownloadTotal();
        card.phase = m_context.adaptive->phase();
    }
    m_card = RoleCard::make(m_status, card);
}

// The prompt is for the speech role only, and only while the recogniser can run here, is not ready
// yet and no job holds the role's slot. Starting the install makes the slot busy, so the next
// refresh hides the prompt. installLiveRussian() tests the cached result.
bool RoleSectionModel::computeLivePrompt() const
{
    if (m_role != AdaptiveModelRole::speechRecognition || !m_context.rolePreparation || liveSpeechUnavailable())
        return false;
    return russianRoutesAutomatically(*m_context.settings) && !m_context.rolePreparation->readings().nemotronReady
           && !jobs().isBusy(paneJobFor(m_role));
}

bool RoleSectionModel::computeSpeechServerPanel() const
{
    const AppSettings& settings = *m_context.settings;
    const RoleEngineReadings readings =
        m_context.rolePreparation ? m_context.rolePreparation->readings() : RoleEngineReadings{};
    const bool runtimeReady = m_context.adaptive && m_context.adaptive->isQwenRuntimeVerifiedAtLastScan();
    switch (m_role) {
    case AdaptiveModelRole::speechRecognition:
        // The panel goes away only when all three conditions hold. With the model ready and
        // downloaded but the runtime not verified at the last scan, it stays; a missing adaptive
        // setup counts as not verified.
        return settings.transcriptionEngineRaw() == u"qwen3asr"
               && !(readings.qwenASRReady && readings.qwenASRDownloaded && runtimeReady);
    case AdaptiveModelRole::textToSpeech:
        return settings.ttsEngineRaw() == u"qwen3tts"
               && !(readings.qwenTTSReady && readings.qwenTTSDownloaded && runtimeReady);
    case AdaptiveModelRole::languageModel: return false;
    }
    return false;
}

QString RoleSectionModel::description() const
{
    QM_EXPECT_MAIN_THREAD();
    switch (m_role) {
    case AdaptiveModelRole::speechRecognition: return localized("Transcription, dictation, Listen Mode");
    case AdaptiveModelRole::languageModel:
        // Missing settings are treated as an assistant that is switched on.
        if (m_context.settings && !m_context.settings->assistantEnabled())
            return localized("Document translation, summaries and meeting briefs (the assistant itself is off)");
        return localized("Assistant, Ask, summaries, document translation");
    case AdaptiveModelRole::textToSpeech: return localized("Read aloud, spoken answers");
    }
    return {};
}

QString RoleSectionModel::autoDetail() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_role != AdaptiveModelRole::speechRecognition)
        return localized("Chosen from memory, GPU and free disk; changes when the machine or the catalog changes.");
    if (m_context.settings && m_context.settings->showModelNames())
        return localized("Auto-detect and explicit Russian use NVIDIA Nemotron 3.5 for dictation, live captions and Listen "
                  "Mode; Russian files keep GigaAM or Whisper for timestamps and long-form accuracy.");
    // The claim about detecting and about Russian holds only where such
    // engines are installed; elsewhere the sentence says what is.
    if (m_context.adaptive) {
        const SpeechLanguageSupport& support = m_context.adaptive->speechLanguages();
        // The narrowest case is tested first, since a single engine language without detection
        // would also satisfy the next condition. Exactly one installed language also makes front()
        // valid.
        if (support.isKnown && support.installed.size() == 1 && !support.detectsLanguage)
            return formatPlaceholders(localized("Uses the speech engine installed on this computer, which transcribes “%@” "
                                             "only."),
                                      {languageNameInInterface(support.installed.front())});
        // An unknown support state passes both tests and reaches the general sentence at the end.
        if (support.isKnown && (!support.detectsLanguage || !support.recognises(LanguageChoice::ru)))
            return localized("Uses the strongest speech engine installed on this computer for each language it can "
                          "transcribe.");
    }
    return localized("Live speech detects its language with the newest installed engine; Russian files use the strongest "
              "installed Russian engine.");
}

QString RoleSectionModel::otherLevelsLabel() const
{
    QM_EXPECT_MAIN_THREAD();
    return autoSelected() ? localized("Choose a different quality") : localized("Other quality levels");
}

void RoleSectionModel::setExpanded(bool expanded)
{
    QM_EXPECT_MAIN_THREAD();
    // Returning on an equal value avoids a needless signal and stops a two-way binding from
    // echoing. Expansion has its own signal because refresh() does not touch it.
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

QString RoleSectionModel::cardIcon() const
{
    QM_EXPECT_MAIN_THREAD();
    switch (m_card.icon) {
    case RoleCard::Icon::loaded: return QStringLiteral("loaded");
    case RoleCard::Icon::installed: return QStringLiteral("installed");
    case RoleCard::Icon::download: return QStringLiteral("download");
    }
    // Reached only for a value outside the enumerators; each named icon returns above.
    return {};
}

QString RoleSectionModel::errorText() const
{
    QM_EXPECT_MAIN_THREAD();
    const CausedFailure& failure = jobs().failure(paneJobFor(m_role));
    // An empty message means there is no failure to show and has to pass through unchanged;
    // otherwise the general setup sentence could appear without an error.
    if (failure.message.isEmpty() || (m_context.settings && m_context.settings->showModelNames()))
        return failure.message;
    return failureTextOr(failure, u"Setup could not finish. Check your connection and free disk space, then try again."_qs);
}

bool RoleSectionModel::busy() const
{
    QM_EXPECT_MAIN_THREAD();
    // Reads the slot directly, whereas the card holds the busy state of the last refresh.
    return jobs().isBusy(paneJobFor(m_role));
}

QString RoleSectionModel::actionKind() const
{
    QM_EXPECT_MAIN_THREAD();
    // The name comes from the same cached card that triggerAction() switches on, so the button
    // shown and the step it runs match until the next refresh.
    switch (m_card.action) {
    case RoleCard::Action::none: return {};
    case RoleCard::Action::busy: return QStringLiteral("busy");
    case RoleCard::Action::acceptVoiceTerms: return QStringLiteral("acceptVoiceTerms");
    case RoleCard::Action::preload: return QStringLiteral("preload");
    case RoleCard::Action::downloadNow: return QStringLiteral("downloadNow");
    case RoleCard::Action::installPackage: return QStringLiteral("installPackage");
    }
    return {};
}

QString RoleSectionModel::livePromptCaption() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.settings && m_context.settings->showModelNames())
        return localized("Install NVIDIA Nemotron 3.5 ASR Streaming 0.6B so live Auto can detect Russian and explicit "
                  "Russian can start immediately.");
    return localized("Install the newest live recognition so Auto can detect Russian during dictation, captions and "
              "listening.");
}

QString RoleSectionModel::livePromptButton() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.settings && m_context.settings->showModelNames())
        return localized("Install Nemotron 3.5");
    return localized("Install live Russian recognition");
}

bool RoleSectionModel::livePromptEnabled() const
{
    QM_EXPECT_MAIN_THREAD();
    // With no adaptive setup, no scan or package install can be in the way, so the button stays
    // enabled. installLiveRussian() asks this again before starting, and phaseChanged triggers the
    // refresh that updates the button.
    if (!m_context.adaptive)
        return true;
    const Phase phase = m_context.adaptive->phase();
    return phase != Phase::scanning && phase != Phase::installing;
}

} // namespace qm
