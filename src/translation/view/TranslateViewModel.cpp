// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslateViewModel.h"

#include "base/MainThread.h"
#include "base/ThreadContract.h"
#include "core/FeedbackContext.h"
#include "core/Localization.h"
#include "core/LocalizedDataSize.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslationLanguage.h"
#include "platform/UserDefaults.h"
#include "translation/engine/ModelNames.h"
#include "translation/engine/TokenBudgets.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationWorkPools.h"
#include "translation/jobs/TranslationJobRules.h"
#include "translation/view/EngineChoicesModel.h"
#include "translation/view/FilesDockModel.h"
#include "translation/view/FilesPanelModel.h"
#include "translation/view/ModelDownloadController.h"
#include "translation/view/QuickActivityGate.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>

#include <atomic>

namespace qm {

namespace {

using TranslationEngine::Style;

const QString autoCode = QStringLiteral("auto");
const QString separator = QStringLiteral(" \u00B7 ");
const QString quickFallback = QStringLiteral("Translation could not finish. Check Models & Quality and try again.");

QuickTranslationServices withDefaults(QuickTranslationServices services)
{
    if (!services.systemTranslatorAvailable)
        services.systemTranslatorAvailable = [] { return false; };
    if (!services.translateChunked)
        services.translateChunked = &TranslationEngine::translateChunked;
    if (!services.contextSize)
        services.contextSize = &TranslationEngine::bookNumCtx;
    if (!services.clock)
        services.clock = &Clock::system();
    return services;
}

QString onOff(bool on, const char* whenOn, const char* whenOff)
{
    return localized(QString::fromUtf8(on ? whenOn : whenOff));
}

} // namespace

// One quick translation's worker: its stop source, its activity gate and
// whether its thread has ended (the destructor waits for that).
struct TranslateViewModel::Run {
    explicit Run(Clock& clock) : gate(clock) {}
    std::stop_source stop;
    QuickActivityGate gate;
    std::thread thread;
    std::atomic_bool ended{false};
};

TranslateViewModel::TranslateViewModel(TranslateWorkspaceEnvironment environment, QObject* parent)
    : QObject(parent), m_env(std::move(environment)), m_jobs(*m_env.jobs),
      m_defaults(m_env.defaults ? *m_env.defaults : UserDefaults::standard())
{
    m_env.quick = withDefaults(std::move(m_env.quick));
    if (!m_env.pools)
        m_env.pools = &m_jobs.pools();
    m_files = new FilesPanelModel(m_jobs, m_env.chooser, this);
    m_dock = new FilesDockModel(m_jobs, m_defaults, m_env.pools->files, this);
    m_dock->setLogOpener(m_env.logFile, m_env.openUrl);
    m_engineChoices = new EngineChoicesModel(this);
    m_quickSourceLanguages = new TranslationLanguageListModel(this);
    m_quickTargetLanguages = new TranslationLanguageListModel(this);
    connect(this, &TranslateViewModel::viewStateChanged, this, [this] { m_dock->setForceRetranslate(m_forceRetranslate); });
    const QStringList keys{SettingsKeys::translateWorkspaceModeRaw.name(), SettingsKeys::translateThinking.name(),
                           SettingsKeys::translateStyleRaw.name(),         SettingsKeys::bookContextChain.name(),
                           SettingsKeys::preserveOriginalFormat.name(),    SettingsKeys::preserveCodeSwitching.name(),
                           SettingsKeys::developerMode.name(),             SettingsKeys::showModelNames.name()};
    connect(new SettingsWatch(m_defaults, keys, this), &SettingsWatch::changed, this, &TranslateViewModel::emitSettings);
    connect(&m_jobs, &TranslationJobControl::changed, this, &TranslateViewModel::watchModel);
    InterfaceLanguage::followChanges(this, &TranslateViewModel::textsChanged);
    if (m_env.speech)
        connect(m_env.speech, &SpeechSynthesizerControl::changed, this, &TranslateViewModel::speechChanged);
    if (m_jobs.server())
        m_lastModel = m_jobs.server()->model;
    watchModel();
    syncQuickMenus();
}

TranslateViewModel::~TranslateViewModel()
{
    for (const std::shared_ptr<Run>& run : m_runs)
        run->stop.request_stop();
    // A worker may wait for the main thread (the system translator's host
    // answers there), so the loop keeps turning until each has ended.
    for (const std::shared_ptr<Run>& run : m_runs) {
        while (!run->ended.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (run->thread.joinable())
            run->thread.join();
    }
}

void TranslateViewModel::emitSettings()
{
    emit settingsChanged();
    emit textsChanged();
    m_dock->refresh();
}

// Turns extra reasoning off when the chosen model changes to a Qwen3 one: it
// reasons at length, which translation does not need.
void TranslateViewModel::watchModel()
{
    const std::optional<QString> model =
        m_jobs.server() ? std::optional<QString>(m_jobs.server()->model) : std::nullopt;
    if (m_lastModel && model && *m_lastModel != *model && model->toLower().contains(u"qwen3"_qs))
        setThinkingEnabled(false);
    m_lastModel = model;
    QList<EngineChoicesModel::Choice> choices;
    const auto& sizes = m_jobs.published().modelSizes;
    for (const QString& id : m_jobs.availableModels()) {
        QString title = TranslationEngine::modelTierLabel(id);
        if (sizes.contains(id))
            title += separator + localizedDataSize(sizes.value(id));
        choices.append({id, title, model && *model == id});
    }
    m_engineChoices->setChoices(choices);
    emit jobsChanged();
    emit textsChanged();
}

// --- frame ---

bool TranslateViewModel::filesMode() const
{
    return SettingsKeys::translateWorkspaceModeRaw.read(m_defaults) == u"files"_qs;
}

void TranslateViewModel::selectMode(const QString& raw)
{
    QM_EXPECT_MAIN_THREAD();
    SettingsKeys::translateWorkspaceModeRaw.write(m_defaults, raw);
}

void TranslateViewModel::addDroppedUrls(const QList<QUrl>& urls)
{
    QM_EXPECT_MAIN_THREAD();
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url);
    }
    if (files.isEmpty())
        return;
    selectMode(u"files"_qs);
    m_files->addFiles(files);
}

void TranslateViewModel::appear()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_quickTarget.isEmpty()) {
        const QStringList targets = m_jobs.draftTargets();
        chooseQuickTarget(targets.isEmpty() ? u"en"_qs : targets.first());
    }
    refreshAndWarm();
}

void TranslateViewModel::refreshAndWarm()
{
    m_jobs.refreshAvailableModels([jobs = QPointer<TranslationJobController>(&m_jobs)] {
        if (jobs)
            jobs->prewarm(1);
    });
}

#define QM_VIEW_FLAG(getterMember, setter)         \
    void TranslateViewModel::setter(bool value)     \
    {                                              \
        QM_EXPECT_MAIN_THREAD();                   \
        if (getterMember == value)                 \
            return;                                \
        getterMember = value;                      \
        emit viewStateChanged();                   \
    }
QM_VIEW_FLAG(m_isDropTargeted, setDropTargeted)
QM_VIEW_FLAG(m_showModelDownload, setShowModelDownload)
QM_VIEW_FLAG(m_showAdvancedOptions, setShowAdvancedOptions)
QM_VIEW_FLAG(m_showBookOptions, setShowBookOptions)
QM_VIEW_FLAG(m_forceRetranslate, setForceRetranslate)
QM_VIEW_FLAG(m_confirmClearQuickText, setConfirmClearQuickText)
QM_VIEW_FLAG(m_confirmDeleteQuickResult, setConfirmDeleteQuickResult)
#undef QM_VIEW_FLAG

ModelDownloadController* TranslateViewModel::makeModelDownloadController()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_env.modelPulls)
        return nullptr;
    // Owned by the caller's sheet; the QML engine takes it over.
    return new ModelDownloadController(*m_env.modelPulls, m_defaults);
}

void TranslateViewModel::showReview()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_review)
        return;
    TranslationReviewEnvironment environment;
    environment.jobs = &m_jobs;
    environment.defaults = &m_defaults;
    environment.chooser = m_env.reviewChooser;
    environment.pools = m_env.pools;
    const QList<QUrl>& draft = m_jobs.draftFiles();
    m_review = new TranslationReviewModel(environment,
                                          draft.isEmpty() ? std::nullopt : std::optional<QUrl>(draft.constFirst()),
                                          this);
    connect(m_review, &TranslationReviewModel::closeRequested, this, &TranslateViewModel::closeReview);
    emit viewStateChanged();
}

void TranslateViewModel::closeReview()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_review)
        return;
    // The sheet lets go of the review first.
    std::exchange(m_review, nullptr)->deleteLater();
    emit viewStateChanged();
}

// --- presets, quality and document handling ---

std::optional<TranslationPreset> TranslateViewModel::currentPreset() const
{
    return qm::currentPreset({thinkingEnabled(), style(), bookContext()});
}

QString TranslateViewModel::currentPresetRaw() const
{
    const std::optional<TranslationPreset> preset = currentPreset();
    return preset ? rawValue(*preset) : QString();
}

QString TranslateViewModel::presetTitleText() const
{
    return localized(presetTitle(currentPreset()));
}

QString TranslateViewModel::presetDescriptionText() const
{
    return localized(presetDescription(currentPreset()));
}

void TranslateViewModel::applyPreset(const QString& raw)
{
    QM_EXPECT_MAIN_THREAD();
    const std::optional<TranslationPreset> preset = translationPresetFromRawValue(raw);
    if (!preset)
        return;
    const PresetSettings values = presetSettings(*preset);
    SettingsKeys::translateThinking.write(m_defaults, values.thinking);
    SettingsKeys::translateStyleRaw.write(m_defaults, TranslationEngine::rawValue(values.style));
    SettingsKeys::bookContextChain.write(m_defaults, values.bookContext);
}

bool TranslateViewModel::thinkingEnabled() const
{
    return SettingsKeys::translateThinking.read(m_defaults);
}

void TranslateViewModel::setThinkingEnabled(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    SettingsKeys::translateThinking.write(m_defaults, value);
}

Style TranslateViewModel::style() const
{
    // A stored value that is no style reads as the default.
    return TranslationEngine::styleFromRawValue(SettingsKeys::translateStyleRaw.read(m_defaults)).value_or(Style::natural);
}

QString TranslateViewModel::styleRaw() const
{
    return TranslationEngine::rawValue(style());
}

void TranslateViewModel::setStyleRaw(const QString& raw)
{
    QM_EXPECT_MAIN_THREAD();
    if (TranslationEngine::styleFromRawValue(raw))
        SettingsKeys::translateStyleRaw.write(m_defaults, raw);
}

QString TranslateViewModel::styleDescriptionText() const
{
    return localized(styleDescription(style()));
}

bool TranslateViewModel::bookContext() const
{
    return SettingsKeys::bookContextChain.read(m_defaults);
}

void TranslateViewModel::setBookContext(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    SettingsKeys::bookContextChain.write(m_defaults, value);
}

bool TranslateViewModel::preserveOriginalFormat() const
{
    return SettingsKeys::preserveOriginalFormat.read(m_defaults);
}

void TranslateViewModel::setPreserveOriginalFormat(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    SettingsKeys::preserveOriginalFormat.write(m_defaults, value);
}

bool TranslateViewModel::preserveCodeSwitching() const
{
    return SettingsKeys::preserveCodeSwitching.read(m_defaults);
}

void TranslateViewModel::setPreserveCodeSwitching(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    SettingsKeys::preserveCodeSwitching.write(m_defaults, value);
}

QString TranslateViewModel::formatStateLine() const
{
    return onOff(preserveOriginalFormat(),
                 "on · EPUB structure kept; supported rich formats rebuilt; sheets/slides export TXT",
                 "off · writes plain .txt next to the source");
}

QString TranslateViewModel::glossaryStateLine() const
{
    return onOff(bookContext(), "on · keeps names/terms consistent across a whole book (1 extra call/chunk)",
                 "off · faster, each chunk independent");
}

QString TranslateViewModel::codeSwitchStateLine() const
{
    return onOff(preserveCodeSwitching(), "on · protects Latin-script jargon in non-Latin source text", "off");
}

bool TranslateViewModel::showQualityCard() const
{
    return !currentPreset() || SettingsKeys::developerMode.read(m_defaults);
}

bool TranslateViewModel::showEngineRow() const
{
    return SettingsKeys::developerMode.read(m_defaults) && SettingsKeys::showModelNames.read(m_defaults);
}

bool TranslateViewModel::modelReady() const
{
    return m_jobs.isModelOnDisk();
}

bool TranslateViewModel::reasoningSupported() const
{
    return m_jobs.server() && TranslationEngine::isThinkingModel(*m_jobs.server());
}

bool TranslateViewModel::pastedTextOnly() const
{
    return m_jobs.server() && m_jobs.server()->model.toLower().contains(u"qwen3"_qs);
}

bool TranslateViewModel::reasoningEffective() const
{
    return effectiveThinking(thinkingEnabled(), m_jobs.server(), false);
}

QString TranslateViewModel::reasoningState() const
{
    if (!reasoningSupported())
        return localized(u"not available"_qs);
    if (!reasoningEffective())
        return localized(u"off · fast and reliable"_qs);
    return localized(pastedTextOnly() ? u"on for pasted text only"_qs : u"on · slower, higher quality"_qs);
}

QString TranslateViewModel::reasoningExplanation() const
{
    if (!reasoningSupported())
        return localized(
            u"The current translation model has no extra-reasoning mode — text is translated straight away."_qs);
    if (!reasoningEffective())
        return localized(u"Answers immediately — the recommended mode for translation."_qs);
    return localized(pastedTextOnly()
                         ? u"Pasted text gets extra reasoning. Files, folders and books always translate straight away."_qs
                         : u"Takes more time to think before answering — slower, often better."_qs);
}

QString TranslateViewModel::reasoningToolTip() const
{
    if (!reasoningSupported())
        return localized(u"Not available with the current translation model"_qs);
    return localized(pastedTextOnly()
                         ? u"Extra reasoning for pasted text only — files, folders and books always translate straight away"_qs
                         : u"Extra reasoning (slower, higher quality)"_qs);
}

QString TranslateViewModel::reasoningAccessibleValue() const
{
    if (!reasoningSupported())
        return localized(u"Not available"_qs);
    return localized(reasoningEffective() ? u"On"_qs : u"Off"_qs);
}

QString TranslateViewModel::engineMenuLabel() const
{
    return m_jobs.server() ? TranslationEngine::modelTierLabel(m_jobs.server()->model) : u"auto"_qs;
}

void TranslateViewModel::selectTranslationModel(const QString& id)
{
    QM_EXPECT_MAIN_THREAD();
    if (id.toLower().contains(u"qwen3"_qs))
        setThinkingEnabled(false);
    m_jobs.useBuiltInModel(id);
    refreshAndWarm();
}

// --- quick text ---

void TranslateViewModel::setQuickInput(const QString& text)
{
    QM_EXPECT_MAIN_THREAD();
    if (text == m_quickInput)
        return;
    m_quickInput = text;
    emit quickChanged();
    emit textsChanged();
}

QString TranslateViewModel::errorCardText() const
{
    return m_quickError ? userFacingErrorMessage(*m_quickError, quickFallback) : QString();
}

QString TranslateViewModel::progressLine() const
{
    return m_quickStatus.isEmpty() ? localized(u"Starting local model…"_qs) : m_quickStatus;
}

void TranslateViewModel::chooseQuickSource(const QString& code)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_quickIsTranslating || code == m_quickSource)
        return;
    m_quickSource = code;
    syncQuickMenus();
}

void TranslateViewModel::chooseQuickTarget(const QString& code)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_quickIsTranslating || code == m_quickTarget)
        return;
    m_quickTarget = code;
    syncQuickMenus();
}

void TranslateViewModel::syncQuickMenus()
{
    m_quickSourceLanguages->setSelected({m_quickSource});
    m_quickTargetLanguages->setSelected({m_quickTarget});
    emit quickChanged();
    emit textsChanged();
}

QString TranslateViewModel::sourcePillTitle() const
{
    return m_quickSource == autoCode ? localized(u"Auto-detect"_qs) : translationLanguageDisplayName(m_quickSource);
}

QString TranslateViewModel::targetPillTitle() const
{
    return m_quickTarget.isEmpty() ? u"\u2014"_qs : translationLanguageDisplayName(m_quickTarget);
}

QString TranslateViewModel::inputPaneTitle() const
{
    if (m_quickSource == autoCode)
        return localized(u"Auto-detect"_qs) + separator + localized(u"paste text"_qs);
    return translationLanguageDisplayName(m_quickSource);
}

QString TranslateViewModel::outputPaneTitle() const
{
    return targetPillTitle() + separator + localized(u"translation"_qs);
}

bool TranslateViewModel::canQuickTranslate() const
{
    return !m_quickInput.trimmed().isEmpty() && !m_quickTarget.isEmpty() && !m_quickIsTranslating;
}

bool TranslateViewModel::swapEnabled() const
{
    return languageMenusEnabled() && m_quickSource != autoCode && !m_quickTarget.isEmpty();
}

QString TranslateViewModel::swapToolTip() const
{
    return localized(m_quickSource == autoCode ? u"Pick a source language first to swap"_qs : u"Swap languages"_qs);
}

bool TranslateViewModel::showClear() const
{
    return !m_quickInput.isEmpty() || !m_quickOutput.isEmpty();
}

QString TranslateViewModel::quickTranslateTitle() const
{
    const QString title = localized(u"Translate"_qs);
    return m_quickTarget.isEmpty() ? title : title + u" \u2192 "_qs + translationLanguageDisplayName(m_quickTarget);
}

QString TranslateViewModel::quickTranslateHelp() const
{
    if (m_quickInput.trimmed().isEmpty())
        return localized(u"Paste or type some text first"_qs);
    if (m_quickTarget.isEmpty())
        return localized(u"Pick a language to translate into"_qs);
    return formatPlaceholders(localized(u"Translate the pasted text into %@"_qs),
                              {translationLanguageDisplayName(m_quickTarget)});
}

bool TranslateViewModel::isSpeaking() const
{
    return m_env.speech && m_env.speech->state().isSpeaking;
}

void TranslateViewModel::swapQuickLanguages()
{
    QM_EXPECT_MAIN_THREAD();
    if (!swapEnabled())
        return;
    std::swap(m_quickSource, m_quickTarget);
    if (!m_quickOutput.isEmpty()) {
        m_quickInput = std::exchange(m_quickOutput, QString());
        m_quickError.reset();
    }
    syncQuickMenus();
}

void TranslateViewModel::clearQuickText()
{
    QM_EXPECT_MAIN_THREAD();
    stopQuickTranslation();
    m_quickInput.clear();
    m_quickOutput.clear();
    m_quickStatus.clear();
    m_quickError.reset();
    emit quickChanged();
    emit textsChanged();
}

void TranslateViewModel::deleteQuickResult()
{
    QM_EXPECT_MAIN_THREAD();
    m_quickOutput.clear();
    m_quickStatus.clear();
    m_quickError.reset();
    emit quickChanged();
    emit textsChanged();
}

void TranslateViewModel::toggleReadAloud(const QString& text, const std::optional<QString>& language)
{
    if (!m_env.speech)
        return;
    if (isSpeaking())
        m_env.speech->stop();
    else
        m_env.speech->speak(text, language);
}

void TranslateViewModel::speakSource()
{
    QM_EXPECT_MAIN_THREAD();
    toggleReadAloud(m_quickInput, m_quickSource == autoCode ? std::nullopt : std::optional<QString>(m_quickSource));
}

void TranslateViewModel::speakTranslation()
{
    QM_EXPECT_MAIN_THREAD();
    toggleReadAloud(m_quickOutput, m_quickTarget.isEmpty() ? std::nullopt : std::optional<QString>(m_quickTarget));
}

void TranslateViewModel::copyQuickResult()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_env.copyText) {
        m_env.copyText(m_quickOutput);
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(m_quickOutput);
    }
}

// --- the quick run ---

QuickTranslationRequest TranslateViewModel::quickRequest() const
{
    QuickTranslationRequest request;
    request.text = m_quickInput;
    request.source = m_quickSource == autoCode ? std::nullopt : std::optional<QString>(m_quickSource);
    request.target = m_quickTarget;
    request.thinkingRequested = thinkingEnabled();
    request.chosenServer = m_jobs.server();
    UserDefaults* defaults = &m_defaults;
    request.style = [defaults] {
        return TranslationEngine::styleFromRawValue(SettingsKeys::translateStyleRaw.read(*defaults)).value_or(Style::natural);
    };
    request.builtinModel = [defaults] { return SettingsKeys::builtinLLMModelRaw.read(*defaults); };
    return request;
}

void TranslateViewModel::startQuickTranslation()
{
    QM_EXPECT_MAIN_THREAD();
    if (!canQuickTranslate())
        return;
    const QuickTranslationRequest request = quickRequest();
    m_quickError.reset();
    m_quickOutput.clear();
    m_quickStatus = localized(u"Starting local model…"_qs);
    m_quickIsTranslating = true;
    if (m_quickTask)
        m_quickTask->stop.request_stop();
    ++m_quickGeneration;
    launchRun(request, m_quickGeneration);
    emit quickChanged();
    emit textsChanged();
}

void TranslateViewModel::launchRun(const QuickTranslationRequest& request, int generation)
{
    joinEndedRuns();
    auto run = std::make_shared<Run>(*m_env.quick.clock);
    m_quickTask = run;
    m_runs.push_back(run);
    QPointer<TranslateViewModel> self(this);
    const QuickTranslationServices services = m_env.quick;
    run->thread = std::thread([run, request, services, self, generation] {
        const std::stop_token token = run->stop.get_token();
        const auto onActivity = [run, self, generation] {
            if (!run->gate.shouldPublish(activityInterval))
                return;
            postToMainThread([self, generation] {
                if (self)
                    self->applyActivity(generation);
            });
        };
        const auto onPartial = [run, self, generation](const QString& text) {
            if (run->stop.stop_requested())
                return;
            postToMainThread([self, generation, text] {
                if (self)
                    self->applyPartial(generation, text);
            });
        };
        const QuickTranslationOutcome outcome = runQuickTranslation(request, services, onActivity, onPartial, token);
        postToMainThread([self, generation, outcome] {
            if (self)
                self->applyOutcome(generation, outcome);
        });
        run->ended.store(true);
    });
}

void TranslateViewModel::joinEndedRuns()
{
    std::erase_if(m_runs, [](const std::shared_ptr<Run>& run) {
        if (!run->ended.load())
            return false;
        if (run->thread.joinable())
            run->thread.join();
        return true;
    });
}

void TranslateViewModel::setQuickStatusText(const QString& status)
{
    m_quickStatus = status;
    emit quickChanged();
    emit textsChanged();
}

void TranslateViewModel::applyActivity(int generation)
{
    if (generation == m_quickGeneration)
        setQuickStatusText(localized(u"Model active · generating locally…"_qs));
}

void TranslateViewModel::applyPartial(int generation, const QString& text)
{
    if (generation != m_quickGeneration)
        return;
    m_quickOutput = text;
    setQuickStatusText(localized(u"Receiving translation…"_qs));
}

void TranslateViewModel::applyOutcome(int generation, const QuickTranslationOutcome& outcome)
{
    if (generation == m_quickGeneration) {
        using Kind = QuickTranslationOutcome::Kind;
        switch (outcome.kind) {
        case Kind::translated:
            m_quickOutput = outcome.text;
            reportSuccess();
            break;
        case Kind::blank:
            // Blanks are no translation: the error card says so instead of
            // an output pane that only looks empty.
            m_quickOutput.clear();
            m_quickError = quickFallback;
            reportFailure(FeedbackErrorCode::engineFailed);
            break;
        case Kind::failed:
            if (outcome.code)
                reportFailure(*outcome.code);
            m_quickError = outcome.errorDescription;
            break;
        case Kind::cancelled: break;
        }
    }
    finishQuickTranslation(generation);
}

void TranslateViewModel::finishQuickTranslation(int generation)
{
    if (generation == m_quickGeneration)
        m_quickIsTranslating = false;
    emit quickChanged();
    emit textsChanged();
}

void TranslateViewModel::stopQuickTranslation()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_quickTask)
        m_quickTask->stop.request_stop();
    m_quickTask.reset();
    ++m_quickGeneration;
    m_quickIsTranslating = false;
    m_quickStatus.clear();
    emit quickChanged();
    emit textsChanged();
}

void TranslateViewModel::reportSuccess()
{
    if (m_env.productHealth)
        if (const std::shared_ptr<ProductHealthControl> health = m_env.productHealth())
            health->reportTaskSucceeded(FeedbackContext::translation);
}

void TranslateViewModel::reportFailure(FeedbackErrorCode code)
{
    if (m_env.productHealth)
        if (const std::shared_ptr<ProductHealthControl> health = m_env.productHealth())
            health->reportOperationFailure(FeedbackContext::translation, code);
}

} // namespace qm
