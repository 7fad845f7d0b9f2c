// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/QuickTextPanelModel.h"

#include "base/MainThread.h"
#include "base/ThreadContract.h"
#include "core/FeedbackContext.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslationLanguage.h"
#include "platform/UserDefaults.h"
#include "translation/engine/EitherStop.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationWorkPools.h"
#include "translation/view/QuickActivityGate.h"
#include "ui/InterfaceLanguage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace qm {

namespace {

using TranslationEngine::Style;

// Keeps the state of a pasted-text translation on the main thread and runs the translation itself
// on a worker. Starting a run copies the input, languages and settings access into a request,
// raises the generation number and launches a worker with both. The worker posts status, partial
// texts and an outcome back, and each handler compares the generation it was given with the
// current one before touching the state. Stopping raises the number too, so nobody has to wait for
// an old worker. Titles and help texts are computed from this state on each read, so the code only
// has to signal that they may have changed.
const QString autoCode = QStringLiteral("auto");
const QString separator = QStringLiteral(" \u00B7 ");
const QString quickFallback = QStringLiteral("Translation could not finish. Check Models & Quality and try again.");

} // namespace

// One quick translation on the request threads: its own stop (a newer run,
// Stop, Clear, the panel going) and its activity gate.
struct QuickTextPanelModel::Run {
    explicit Run(Clock& clock) : gate(clock) {}
    std::stop_source stop;
    QuickActivityGate gate;
};

QuickTextPanelModel::QuickTextPanelModel(const TranslateWorkspaceEnvironment& environment, UserDefaults& defaults,
                                         QObject* parent)
    : QObject(parent), m_env(environment), m_jobs(*m_env.jobs), m_defaults(defaults)
{
    // Both lists must exist before syncQuickMenus() runs below, because it uses them without a
    // null check. The panel is their QObject parent and deletes them.
    m_quickSourceLanguages = new TranslationLanguageListModel(this);
    m_quickTargetLanguages = new TranslationLanguageListModel(this);
    InterfaceLanguage::followChanges(this, &QuickTextPanelModel::textsChanged);
    if (m_env.speech)
        connect(m_env.speech, &SpeechSynthesizerControl::changed, this, &QuickTextPanelModel::speechChanged);
    syncQuickMenus();
}

QuickTextPanelModel::~QuickTextPanelModel()
{
    // What the run hands back later finds no panel and is dropped; the
    // threads' owner waits for it when the application ends.
    if (m_quickTask)
        m_quickTask->stop.request_stop();
}

// Derived texts such as quickTranslateHelp read the input and target but notify through
// textsChanged, so a state change has to raise both signals.
void QuickTextPanelModel::emitQuick()
{
    emit quickChanged();
    emit textsChanged();
}

void QuickTextPanelModel::setQuickInput(const QString& text)
{
    QM_EXPECT_MAIN_THREAD();
    if (text == m_quickInput)
        return;
    m_quickInput = text;
    emitQuick();
}

QString QuickTextPanelModel::errorCardText() const
{
    return m_quickError ? userFacingErrorMessage(*m_quickError, quickFallback) : QString();
}

QString QuickTextPanelModel::progressLine() const
{
    return m_quickStatus.isEmpty() ? localized(u"Starting local model…"_qs) : m_quickStatus;
}

void QuickTextPanelModel::chooseQuickSource(const QString& code)
{
    QM_EXPECT_MAIN_THREAD();
    // The guard stands here as well as in languageMenusEnabled(), because this method can be
    // invoked whatever the menus show. The running request already holds its own copy of the
    // languages.
    if (m_quickIsTranslating || code == m_quickSource)
        return;
    m_quickSource = code;
    syncQuickMenus();
}

void QuickTextPanelModel::chooseQuickTarget(const QString& code)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_quickIsTranslating || code == m_quickTarget)
        return;
    m_quickTarget = code;
    syncQuickMenus();
}

void QuickTextPanelModel::syncQuickMenus()
{
    m_quickSourceLanguages->setSelected({m_quickSource});
    m_quickTargetLanguages->setSelected({m_quickTarget});
    emitQuick();
}

QString QuickTextPanelModel::sourcePillTitle() const
{
    return m_quickSource == autoCode ? localized(u"Auto-detect"_qs) : translationLanguageDisplayName(m_quickSource);
}

QString QuickTextPanelModel::targetPillTitle() const
{
    return m_quickTarget.isEmpty() ? u"\u2014"_qs : translationLanguageDisplayName(m_quickTarget);
}

QString QuickTextPanelModel::inputPaneTitle() const
{
    // "auto" is not a language, so it is handled before the display name lookup. The pane then
    // reads "Auto-detect · paste text" in English.
    if (m_quickSource == autoCode)
        return localized(u"Auto-detect"_qs) + separator + localized(u"paste text"_qs);
    return translationLanguageDisplayName(m_quickSource);
}

QString QuickTextPanelModel::outputPaneTitle() const
{
    return targetPillTitle() + separator + localized(u"translation"_qs);
}

bool QuickTextPanelModel::canQuickTranslate() const
{
    // Trimming serves this test only: input of nothing but white space is refused, while the
    // request later carries the text with its outer spaces intact.
    return !m_quickInput.trimmed().isEmpty() && !m_quickTarget.isEmpty() && !m_quickIsTranslating;
}

bool QuickTextPanelModel::swapEnabled() const
{
    // "auto" has a meaning only as a source, and an empty code only as a target not yet picked, so
    // neither may change sides.
    return languageMenusEnabled() && m_quickSource != autoCode && !m_quickTarget.isEmpty();
}

QString QuickTextPanelModel::swapToolTip() const
{
    return localized(m_quickSource == autoCode ? u"Pick a source language first to swap"_qs : u"Swap languages"_qs);
}

bool QuickTextPanelModel::showClear() const
{
    return !m_quickInput.isEmpty() || !m_quickOutput.isEmpty();
}

QString QuickTextPanelModel::quickTranslateTitle() const
{
    const QString title = localized(u"Translate"_qs);
    // The conditional covers the whole concatenation: without a target the result is just the
    // title, with one it is the title, an arrow and the language name.
    return m_quickTarget.isEmpty() ? title : title + u" \u2192 "_qs + translationLanguageDisplayName(m_quickTarget);
}

QString QuickTextPanelModel::quickTranslateHelp() const
{
    if (m_quickInput.trimmed().isEmpty())
        return localized(u"Paste or type some text first"_qs);
    if (m_quickTarget.isEmpty())
        return localized(u"Pick a language to translate into"_qs);
    return formatPlaceholders(localized(u"Translate the pasted text into %@"_qs),
                              {translationLanguageDisplayName(m_quickTarget)});
}

bool QuickTextPanelModel::isSpeaking() const
{
    return m_env.speech && m_env.speech->state().isSpeaking;
}

void QuickTextPanelModel::setConfirmClearQuickText(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_confirmClearQuickText == value)
        return;
    m_confirmClearQuickText = value;
    emit confirmationsChanged();
}

void QuickTextPanelModel::setConfirmDeleteQuickResult(bool value)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_confirmDeleteQuickResult == value)
        return;
    m_confirmDeleteQuickResult = value;
    emit confirmationsChanged();
}

void QuickTextPanelModel::swapQuickLanguages()
{
    QM_EXPECT_MAIN_THREAD();
    if (!swapEnabled())
        return;
    std::swap(m_quickSource, m_quickTarget);
    // Going from en to de, the German output becomes the input of a de to en run. With no output
    // yet, the typed input stays where it is and only the languages change sides.
    if (!m_quickOutput.isEmpty()) {
        m_quickInput = std::exchange(m_quickOutput, QString());
        // A failed run can leave partial output beside its error. The error belongs to the old
        // direction, so it goes once that output becomes input.
        m_quickError.reset();
    }
    syncQuickMenus();
}

void QuickTextPanelModel::clearQuickText()
{
    QM_EXPECT_MAIN_THREAD();
    // Stopping comes first: it raises the generation, so a partial text already queued for the
    // main thread cannot refill the output after it is emptied.
    stopQuickTranslation();
    m_quickInput.clear();
    deleteQuickResult();
}

void QuickTextPanelModel::deleteQuickResult()
{
    QM_EXPECT_MAIN_THREAD();
    m_quickOutput.clear();
    m_quickStatus.clear();
    m_quickError.reset();
    emitQuick();
}

void QuickTextPanelModel::toggleReadAloud(const QString& text, const std::optional<QString>& language)
{
    if (!m_env.speech)
        return;
    // Speech in progress is stopped whichever text it came from, and the new text is not started.
    // Hearing the other pane therefore takes a second call.
    if (isSpeaking())
        m_env.speech->stop();
    else
        m_env.speech->speak(text, language);
}

void QuickTextPanelModel::speakSource()
{
    QM_EXPECT_MAIN_THREAD();
    toggleReadAloud(m_quickInput, m_quickSource == autoCode ? std::nullopt : std::optional<QString>(m_quickSource));
}

void QuickTextPanelModel::speakTranslation()
{
    QM_EXPECT_MAIN_THREAD();
    toggleReadAloud(m_quickOutput, m_quickTarget.isEmpty() ? std::nullopt : std::optional<QString>(m_quickTarget));
}

void QuickTextPanelModel::copyQuickResult()
{
    QM_EXPECT_MAIN_THREAD();
    // A copy function supplied by the environment replaces the system clipboard entirely.
    if (m_env.copyText) {
        m_env.copyText(m_quickOutput);
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(m_quickOutput);
    }
}

// --- the run ---

QuickTranslationRequest QuickTextPanelModel::quickRequest() const
{
    QuickTranslationRequest request;
    request.text = m_quickInput;
    request.source = m_quickSource == autoCode ? std::nullopt : std::optional<QString>(m_quickSource);
    request.target = m_quickTarget;
    request.thinkingRequested = SettingsKeys::translateThinking.read(m_defaults);
    request.chosenServer = m_jobs.server();
    // The two functions below are called on the worker, perhaps after the panel is gone, so they
    // capture this pointer and not the panel. The defaults object must outlive the run.
    UserDefaults* defaults = &m_defaults;
    request.style = [defaults] {
        // A stored value that names no known style counts as natural, which also keeps the system
        // translator route open.
        return TranslationEngine::styleFromRawValue(SettingsKeys::translateStyleRaw.read(*defaults)).value_or(Style::natural);
    };
    request.builtinModel = [defaults] { return SettingsKeys::builtinLLMModelRaw.read(*defaults); };
    return request;
}

void QuickTextPanelModel::startQuickTranslation()
{
    QM_EXPECT_MAIN_THREAD();
    if (!canQuickTranslate())
        return;
    const QuickTranslationRequest request = quickRequest();
    m_quickError.reset();
    m_quickOutput.clear();
    m_quickStatus = localized(u"Starting local model…"_qs);
    // Set before the launch, so canQuickTranslate() refuses a second start and the language menus
    // are shut by the time quickChanged is emitted.
    m_quickIsTranslating = true;
    if (m_quickTask)
        m_quickTask->stop.request_stop();
    // Raised before the launch so the new run carries the current number. If run 1 is stopped the
    // number becomes 2 and the next start makes it 3; a late text from run 1 then compares 1 with
    // 3 and is dropped.
    ++m_quickGeneration;
    launchRun(request, m_quickGeneration);
    emitQuick();
}

void QuickTextPanelModel::launchRun(const QuickTranslationRequest& request, int generation)
{
    // Shared by the panel and the worker's closures: the stop source and the gate stay alive for
    // the worker even after the panel has let go of its pointer.
    auto run = std::make_shared<Run>(*m_env.quick.clock);
    m_quickTask = run;
    // Tested only inside the functions posted to the main thread, where the panel lives. A test on
    // the worker could pass just before the panel is destroyed.
    QPointer<QuickTextPanelModel> self(this);
    m_env.pools->requests.start(
        this,
        [run, request, services = m_env.quick, self, generation](std::stop_token drain) {
            // Stopped by the panel or by the threads' owner, whichever is first.
            const TranslationEngine::EitherStop stop(run->stop.get_token(), std::move(drain));
            const auto onActivity = [run, self, generation] {
                // The gate is asked before posting, so activity it turns down puts nothing in the
                // main thread's queue.
                if (!run->gate.shouldPublish(activityInterval))
                    return;
                postToMainThread([self, generation] {
                    if (self)
                        self->applyActivity(generation);
                });
            };
            const auto onPartial = [run, self, generation](const QString& text) {
                // This only saves useless posts. A text posted just before the stop still arrives
                // and is caught by the generation check in applyPartial().
                if (run->stop.stop_requested())
                    return;
                postToMainThread([self, generation, text] {
                    if (self)
                        self->applyPartial(generation, text);
                });
            };
            return runQuickTranslation(request, services, onActivity, onPartial, stop.token());
        },
        [this, generation](const QuickTranslationOutcome& outcome) { applyOutcome(generation, outcome); });
}

void QuickTextPanelModel::setQuickStatusText(const QString& status)
{
    m_quickStatus = status;
    emitQuick();
}

void QuickTextPanelModel::applyActivity(int generation)
{
    if (generation == m_quickGeneration)
        setQuickStatusText(localized(u"Model active · generating locally…"_qs));
}

void QuickTextPanelModel::applyPartial(int generation, const QString& text)
{
    if (generation != m_quickGeneration)
        return;
    // The text replaces the output and is not appended, so each partial has to hold the whole
    // translation so far.
    m_quickOutput = text;
    setQuickStatusText(localized(u"Receiving translation…"_qs));
}

void QuickTextPanelModel::applyOutcome(int generation, const QuickTranslationOutcome& outcome)
{
    if (generation != m_quickGeneration)
        return;
    using Kind = QuickTranslationOutcome::Kind;
    switch (outcome.kind) {
    case Kind::translated:
        // The final text overwrites whatever the partials left in the output.
        m_quickOutput = outcome.text;
        reportSuccess();
        break;
    case Kind::blank:
        // Blanks are no translation: the error card says so instead of an
        // output pane that only looks empty.
        m_quickOutput.clear();
        m_quickError = CausedFailure{quickFallback, std::nullopt};
        reportFailure(FeedbackErrorCode::engineFailed);
        break;
    case Kind::failed:
        // A failure without a feedback code is not reported to product health, but the error card
        // still appears.
        if (outcome.code)
            reportFailure(*outcome.code);
        m_quickError = CausedFailure{outcome.errorDescription, outcome.errorCause};
        break;
    // The panel's own stop changes the generation and never gets this far, so this case is a run
    // ended by other means, such as the threads' owner draining. Partial output stays and no error
    // is shown.
    case Kind::cancelled: break;
    }
    m_quickIsTranslating = false;
    emitQuick();
}

void QuickTextPanelModel::stopQuickTranslation()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_quickTask)
        m_quickTask->stop.request_stop();
    m_quickTask.reset();
    // A stop request is only a signal, and the worker may still deliver. The new number is what
    // makes its later results stale. Output received so far is kept.
    ++m_quickGeneration;
    m_quickIsTranslating = false;
    m_quickStatus.clear();
    emitQuick();
}

void QuickTextPanelModel::reportSuccess()
{
    // Both the function and the object it returns may be absent, and then nothing is reported. The
    // shared pointer keeps the object alive during the call.
    if (m_env.productHealth)
        if (const std::shared_ptr<ProductHealthControl> health = m_env.productHealth())
            health->reportTaskSucceeded(FeedbackContext::translation);
}

void QuickTextPanelModel::reportFailure(FeedbackErrorCode code)
{
    if (m_env.productHealth)
        if (const std::shared_ptr<ProductHealthControl> health = m_env.productHealth())
            health->reportOperationFailure(FeedbackContext::translation, code);
}

} // namespace qm
