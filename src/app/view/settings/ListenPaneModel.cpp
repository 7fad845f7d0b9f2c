// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenPaneModel.h"

#include "ListenPaneTexts.h"
#include "PaneWork.h"

#include "base/RequiredCollaborator.h"
#include "base/ThreadContract.h"
#include "core/Localization.h"
#include "core/SettingsSectionRequest.h"
#include "core/roles/AssistantToolsControl.h"
#include "core/roles/SourcesControl.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/AppSettings.h"
#include "core/types/HotkeyKeyChoice.h"
#include "llm/Admission.h"
#include "llm/BuiltinModel.h"
#include "ui/InterfaceLanguage.h"

#include <array>

namespace qm {

namespace {

struct AutonomyLevel {
    const char* raw;
    const char* row;
};
constexpr std::array<AutonomyLevel, 3> autonomyLevels{{
    {"ask", "Confirm every step"},
    {"plan", "Run locally, ask for network & writes"},
    {"auto", "Trusted (same as plan for now)"},
}};

constexpr std::array<const char*, 3> voiceEngines{"system", "supertonic", "qwen3tts"};

} // namespace

ListenPaneModel::ListenPaneModel(Context context, QObject* parent)
    : QObject(parent),
      m_context(std::move(context)),
      m_settings(*m_context.settings),
      m_work(requiredCollaborator(m_context.work, "ListenPaneModel", "work")),
      m_sources(this),
      m_deepSearch(m_work, m_settings, m_context.deepSearchTransport, this)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_context.limits)
        m_context.limits = &ResourceLimits::current;
    // Any setting may change a section, a row or a text: all read the store
    // each time they are asked.
    connect(&m_settings, &AppSettings::objectWillChange, this, [this] {
        emit sectionsChanged();
        emit textsChanged();
        emit voiceChanged();
    });
    connect(&m_settings, &AppSettings::trackBrowserTabsChanged, this, &ListenPaneModel::browserTrackingChanged);
    InterfaceLanguage::followChanges(this, [this] {
        emit textsChanged();
        emit voiceChanged();
        emit wakeWordChanged();
        emit probed();
        m_sources.retranslate();
    });
    if (m_context.sources) {
        connect(m_context.sources.get(), &SourcesControl::sourcesChanged, this, &ListenPaneModel::reloadSources);
        reloadSources();
    }
    if (m_context.readAloud)
        connect(m_context.readAloud.get(), &SpeechSynthesizerControl::changed, this, &ListenPaneModel::voiceChanged);
    if (m_context.wakeWord.observe)
        m_context.wakeWord.observe(this, [this] { emit wakeWordChanged(); });
    if (m_context.languageModel.observe)
        m_context.languageModel.observe(this, [this] { emit textsChanged(); });
}

ListenPaneModel::~ListenPaneModel() = default;

QObject* ListenPaneModel::settingsObject() const
{
    QM_EXPECT_MAIN_THREAD();
    return &m_settings;
}

bool ListenPaneModel::assistantOn() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_settings.assistantEnabled();
}

bool ListenPaneModel::detail() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_settings.developerMode() && m_settings.showModelNames();
}

bool ListenPaneModel::showsAskEngine() const
{
    QM_EXPECT_MAIN_THREAD();
    return assistantOn() && detail();
}

// Hearing, wake word, source library.

bool ListenPaneModel::wakeWordActive() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.wakeWord.isActive && m_context.wakeWord.isActive();
}

QString ListenPaneModel::wakeWordStatus() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.wakeWord.status ? localized(m_context.wakeWord.status()) : QString();
}

void ListenPaneModel::setWakeWordListening(bool on)
{
    QM_EXPECT_MAIN_THREAD();
    // The switch shows the stored choice even when the listener fails to
    // start; its status line says what happened.
    m_settings.setVoiceTriggerEnabled(on);
    const std::function<void()>& step = on ? m_context.wakeWord.start : m_context.wakeWord.stop;
    if (step)
        step();
}

void ListenPaneModel::setNewSourceURL(const QString& text)
{
    QM_EXPECT_MAIN_THREAD();
    if (text == m_newSourceURL)
        return;
    m_newSourceURL = text;
    emit newSourceURLChanged();
}

void ListenPaneModel::addTrackedSource()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_newSourceURL.isEmpty())
        return;
    // The library trims and checks the link itself; a refused one leaves the
    // list as it was. The field is cleared either way.
    if (m_context.sources)
        m_context.sources->addSource(m_newSourceURL);
    setNewSourceURL({});
}

void ListenPaneModel::toggleActiveSource(const QString& id)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_context.sources)
        return;
    const std::optional<QString> active = m_context.sources->activeSourceId();
    m_context.sources->setActiveSource(active && *active == id ? std::nullopt : std::optional<QString>(id));
}

void ListenPaneModel::retrySource(const QString& id)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.sources)
        m_context.sources->retrySource(id);
}

void ListenPaneModel::removeSource(const QString& id)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_context.sources)
        m_context.sources->removeSource(id);
}

void ListenPaneModel::reloadSources()
{
    m_sources.setRows(m_context.sources->sourceRows(), m_context.sources->activeSourceId());
}

// Ask.

QString ListenPaneModel::askChord() const
{
    QM_EXPECT_MAIN_THREAD();
    return chordDisplayName(m_settings.askHotkeyKey(), m_settings.askHotkeyMods());
}

bool ListenPaneModel::canOpenHotkeys() const
{
    QM_EXPECT_MAIN_THREAD();
    return isSettingsSectionAvailable(QStringLiteral("hotkeys"));
}

bool ListenPaneModel::modelAllowed(int index) const
{
    const std::vector<BuiltinModel>& models = BuiltinModels::allCases();
    if (index < 0 || index >= static_cast<int>(models.size()))
        return false;
    return Admission::evaluate(models[index], m_context.limits()).isAllowed;
}

QStringList ListenPaneModel::askModelRows() const
{
    QM_EXPECT_MAIN_THREAD();
    QStringList rows;
    const std::vector<BuiltinModel>& models = BuiltinModels::allCases();
    for (int i = 0; i < static_cast<int>(models.size()); ++i) {
        QString row = BuiltinModels::displayName(models[i]);
        if (!modelAllowed(i))
            row += QStringLiteral(" · ") + localized(QStringLiteral("Unavailable on this computer"));
        rows.append(row);
    }
    return rows;
}

QVariantList ListenPaneModel::askModelAllowed() const
{
    QM_EXPECT_MAIN_THREAD();
    QVariantList allowed;
    for (int i = 0; i < static_cast<int>(BuiltinModels::allCases().size()); ++i)
        allowed.append(modelAllowed(i));
    return allowed;
}

int ListenPaneModel::askModelIndex() const
{
    QM_EXPECT_MAIN_THREAD();
    const QString stored = m_settings.builtinLLMModelRaw();
    const std::vector<BuiltinModel>& models = BuiltinModels::allCases();
    for (int i = 0; i < static_cast<int>(models.size()); ++i)
        if (BuiltinModels::id(models[i]) == stored)
            return i;
    return -1;
}

QString ListenPaneModel::askModelAccessibleValue() const
{
    QM_EXPECT_MAIN_THREAD();
    if (const std::optional<BuiltinModel> model = BuiltinModels::fromRawValue(m_settings.builtinLLMModelRaw()))
        return BuiltinModels::displayName(*model);
    return localized(QStringLiteral("Automatic"));
}

void ListenPaneModel::selectAskModel(int index)
{
    QM_EXPECT_MAIN_THREAD();
    // A refused model's row is disabled; a pick that arrives anyway is dropped.
    if (!modelAllowed(index))
        return;
    const QString id = BuiltinModels::id(BuiltinModels::allCases()[index]);
    m_settings.setAskEngineRaw(QStringLiteral("builtin"));
    m_settings.setBuiltinLLMModelRaw(id);
    m_settings.applyManualModelChoice(id, AdaptiveModelRole::languageModel);
}

QString ListenPaneModel::downloadLine() const
{
    QM_EXPECT_MAIN_THREAD();
    const LanguageModel& model = m_context.languageModel;
    if (!model.isDownloading || !model.isDownloading())
        return {};
    const QString note = model.loadNote ? model.loadNote() : QString();
    return localized(QStringLiteral("Downloading built-in model…")) + (note.isEmpty() ? QString() : QStringLiteral(" ") + note);
}

QStringList ListenPaneModel::autonomyRows() const
{
    QM_EXPECT_MAIN_THREAD();
    QStringList rows;
    for (const AutonomyLevel& level : autonomyLevels)
        rows.append(localized(QString::fromLatin1(level.row)));
    return rows;
}

int ListenPaneModel::autonomyIndex() const
{
    QM_EXPECT_MAIN_THREAD();
    const QString stored = m_settings.assistantAutonomyRaw();
    for (int i = 0; i < static_cast<int>(autonomyLevels.size()); ++i)
        if (stored == QLatin1String(autonomyLevels[i].raw))
            return i;
    return -1;
}

void ListenPaneModel::setAutonomyIndex(int index)
{
    QM_EXPECT_MAIN_THREAD();
    if (index < 0 || index >= static_cast<int>(autonomyLevels.size()))
        return;
    m_settings.setAssistantAutonomyRaw(QString::fromLatin1(autonomyLevels[index].raw));
}

QString ListenPaneModel::autonomyAccessibleValue() const
{
    QM_EXPECT_MAIN_THREAD();
    const int index = autonomyIndex();
    return localized(QString::fromLatin1(autonomyLevels[index < 0 ? 0 : index].row));
}

QString ListenPaneModel::actionLogLine() const
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_context.tools)
        return {};
    return ListenPaneTexts::actionLogLine(m_context.tools->recentActions(), m_settings.showModelNames());
}

// Read-aloud voice.

QString ListenPaneModel::voiceEngineSubtitle() const
{
    QM_EXPECT_MAIN_THREAD();
    return ListenPaneTexts::voiceEngineSubtitle(m_settings.ttsEngineRaw(), m_settings.showModelNames());
}

QStringList ListenPaneModel::voiceEngineRows() const
{
    QM_EXPECT_MAIN_THREAD();
    return {localized(QStringLiteral("System")), QStringLiteral("Supertonic"), QStringLiteral("Qwen3-TTS")};
}

int ListenPaneModel::voiceEngineIndex() const
{
    QM_EXPECT_MAIN_THREAD();
    const QString stored = m_settings.ttsEngineRaw();
    for (int i = 0; i < static_cast<int>(voiceEngines.size()); ++i)
        if (stored == QLatin1String(voiceEngines[i]))
            return i;
    return 0; // any other value reads as the system voice
}

void ListenPaneModel::selectVoiceEngine(int index)
{
    QM_EXPECT_MAIN_THREAD();
    if (index < 0 || index >= static_cast<int>(voiceEngines.size()))
        return;
    const QString tag = QString::fromLatin1(voiceEngines[index]);
    if (tag == QLatin1String("qwen3tts") && !m_settings.qwenSpeechPackEnabled())
        m_settings.setQwenSpeechPackEnabled(true);
    m_settings.applyManualModelChoice(tag, AdaptiveModelRole::textToSpeech);
}

QString ListenPaneModel::testVoiceSubtitle() const
{
    QM_EXPECT_MAIN_THREAD();
    if (m_settings.ttsEngineRaw() != QLatin1String("supertonic"))
        return localized(QStringLiteral("Play a short sample with the current voice."));
    const LocalVoice& voice = m_context.localVoice;
    return ListenPaneTexts::localVoiceStatusText(voice.state ? voice.state() : SupertonicState::idle,
                                                 voice.failure ? voice.failure() : CausedFailure(),
                                                 m_settings.showModelNames());
}

bool ListenPaneModel::localVoiceLoading() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.localVoice.state && m_context.localVoice.state() == SupertonicState::loading;
}

bool ListenPaneModel::speaking() const
{
    QM_EXPECT_MAIN_THREAD();
    return m_context.readAloud && m_context.readAloud->state().isSpeaking;
}

void ListenPaneModel::testVoice()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_context.readAloud)
        return;
    if (m_context.readAloud->state().isSpeaking) {
        m_context.readAloud->stop();
        return;
    }
    m_context.readAloud->speak(ListenPaneTexts::voiceSampleText(m_settings.supertonicLang(), m_settings.showModelNames()));
}

// Web search and tips.

QString ListenPaneModel::backendLine() const
{
    QM_EXPECT_MAIN_THREAD();
    const QString backend = m_settings.braveSearchAPIKey().isEmpty() ? localized(QStringLiteral("DuckDuckGo (free, no key)"))
                                                                     : QStringLiteral("Brave Search API");
    return localized(QStringLiteral("Backend: ")) + backend;
}

QStringList ListenPaneModel::tips() const
{
    QM_EXPECT_MAIN_THREAD();
    return ListenPaneTexts::tips(assistantOn(), m_settings.showModelNames(), askChord());
}

void ListenPaneModel::openSettingsSection(const QString& section)
{
    QM_EXPECT_MAIN_THREAD();
    requestSettingsSection(section);
}

// Showing: the probe and the browser watcher.

void ListenPaneModel::paneShown()
{
    QM_EXPECT_MAIN_THREAD();
    m_shown = true;
    m_trackingBrowser = m_settings.trackBrowserTabs();
    probeSpeechPacks();
}

void ListenPaneModel::paneHidden()
{
    QM_EXPECT_MAIN_THREAD();
    m_shown = false;
}

void ListenPaneModel::browserTrackingChanged()
{
    const bool now = m_settings.trackBrowserTabs();
    if (!m_shown || now == m_trackingBrowser)
        return;
    m_trackingBrowser = now;
    if (!m_context.sources)
        return;
    if (now)
        m_context.sources->startBrowserWatcher();
    else
        m_context.sources->stopBrowserWatcher();
}

void ListenPaneModel::probeSpeechPacks()
{
    if (m_context.probe.isEmpty())
        return;
    runPaneWork(
        m_work, this,
        [probe = m_context.probe, asr = m_settings.qwenASRModeRaw(), tts = m_settings.qwenTTSModeRaw()] {
            return probe.run(asr, tts);
        },
        [this](SpeechPackProbe::Results results) { storeProbe(results); });
}

QString ListenPaneModel::probeLine(const MLXAudioServerStatus SpeechPackProbe::Results::*side) const
{
    if (!m_probe)
        return localized(QStringLiteral("Not checked"));
    return ListenPaneTexts::speechStatusText((*m_probe).*side, detail(), m_probe->runtimeVerified);
}

QString ListenPaneModel::speechStatusText() const
{
    QM_EXPECT_MAIN_THREAD();
    return probeLine(&SpeechPackProbe::Results::speech);
}

QString ListenPaneModel::voiceStatusText() const
{
    QM_EXPECT_MAIN_THREAD();
    return probeLine(&SpeechPackProbe::Results::voice);
}

QString ListenPaneModel::cloneStatusText() const
{
    QM_EXPECT_MAIN_THREAD();
    return probeLine(&SpeechPackProbe::Results::clone);
}

void ListenPaneModel::storeProbe(const SpeechPackProbe::Results& results)
{
    m_probe = results;
    emit probed();
    // The cloned voice decides only when consent was given and a reference is stored.
    const bool cloned = m_settings.qwenVoiceCloneConsent() && m_context.hasVoiceReference && m_context.hasVoiceReference();
    const MLXAudioServerStatus& active = cloned ? results.clone : results.voice;
    m_settings.preferVerifiedQwenVoice(active.statusCase() == MLXAudioServerStatus::Case::ready);
}

} // namespace qm
