// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/answer/AskBarViewModel.h"

#include "assistant/askbar/answer/AskBarClarifyOptions.h"
#include "assistant/askbar/answer/AskBarContext.h"
#include "assistant/askbar/answer/AskBarSurroundings.h"
#include "assistant/prompt/CitationMarkerPresentation.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "base/RequiredCollaborator.h"
#include "base/WorkPool.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "llm/BuiltinModel.h"
#include "llm/CarriedFailureCause.h"
#include "platform/UserDefaults.h"


#include <utility>

namespace qm {
namespace {

// Rethrows the stored exception to recover its type and turn it into words for the user. `failure`
// must not be null; the completion in submit() calls failQuery only when one is set.
QString describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const LLMQuery::LLMError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return localized(u"Something went wrong."_qs);
    }
}

// How one question ended on the worker: its answer, or the failure and
// whether it came while the context was being gathered.
struct QueryOutcome {
    // Exactly one of `result` and `failure` is set when the worker returns, which lets the
    // completion dereference `result` once it has seen no failure.
    std::optional<LLMQuery::AskResult> result;
    std::exception_ptr failure;
    bool duringPreparation = false;
};

} // namespace

AskBarViewModel::Asker AskBarViewModel::builtinAsker(LLMQuery::Services services)
{
    // The closure owns the services it was given, so it can be copied into each request and run
    // after this function has returned.
    return [services = std::move(services)](const QString& question, const LLMQuery::LayeredContext& context,
                                            const std::function<void(const QString&)>& onDraft,
                                            std::stop_token token) {
        return LLMQuery::ask(question, context, std::nullopt, onDraft, services, token);
    };
}

AskBarViewModel::AskBarViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    requiredCollaborator(m_dependencies.work, "AskBarViewModel", "work");
}

// Asks the worker to stop but does not wait for it. Drafts it posts afterwards find the guard
// pointer null and are dropped.
AskBarViewModel::~AskBarViewModel()
{
    if (m_task)
        m_task->request_stop();
}

void AskBarViewModel::setQuestion(const QString& question)
{
    if (question == m_question)
        return;
    m_question = question;
    emit questionChanged();
}

// Clears the previous outcome, copies the surroundings, then hands the question to the worker.
// Drafts come back through publishPartialAnswer, the end through finishQuery or failQuery. A blank
// question returns before anything is touched, so a running request goes on.
void AskBarViewModel::submit()
{
    const QString question = m_question.trimmed();
    if (question.isEmpty())
        return;
    // Has to come first: it stops the previous request, but also draws an id of its own and ends
    // the thinking state, which would undo the lines below.
    reset();
    setAnswer({});
    setError(std::nullopt);
    setThinking(true);
    setClarifyOptions({});
    setToolStatus({});
    const QUuid requestID = QUuid::createUuid();
    m_activeRequestID = requestID;

    const bool useLibrary = SettingsKeys::listenUseLibrary.read(defaults());
    // Taken here and not in the worker, since the surroundings and the settings are read on the
    // main thread.
    const AskBarContextSnapshot snapshot = AskBarContext::takeSnapshot(*surroundings(), useLibrary);
    // The question's length only: its text is the user's and stays out of the log.
    QuillmarshLog::listen.info(u"AskBar: query len="_qs + QString::number(graphemeCount(question))
                               + u" source="_qs + (snapshot.tracked ? u"set"_qs : u"none"_qs) + u" live="_qs
                               + (snapshot.liveSessionID ? u"set"_qs : u"none"_qs));

    std::stop_source stop;
    // Copies of a stop source share one stop state, so a stop requested through `m_task` reaches
    // the token the worker captured.
    m_task = stop;
    // The first function runs on the worker and uses only its captured copies; it passes `guard`
    // along but reads it only on the main thread. The second one receives the outcome and updates
    // the state.
    m_dependencies.work->start(
        this,
        [guard = QPointer<AskBarViewModel>(this), ask = m_dependencies.ask, question, snapshot, requestID,
         request = stop.get_token()](std::stop_token poolStop) {
            // The request ends on its own stop, or when the pool drains at quit.
            std::stop_source either;
            // A stop callback runs at once if its token is already stopped, so an early stop is
            // not missed. Both callbacks are declared after `either` and so are destroyed before
            // it, which keeps their reference valid.
            const std::stop_callback requestStopped(request, [&either] { either.request_stop(); });
            const std::stop_callback poolStopped(poolStop, [&either] { either.request_stop(); });
            const std::stop_token token = either.get_token();
            QueryOutcome outcome;
            LLMQuery::LayeredContext context;
            try {
                context = AskBarContext::buildContext(snapshot, token);
                throwIfCancelled(token);
            } catch (...) {
                // Returning here keeps the engine from being asked with a context that was not
                // completed.
                outcome.failure = std::current_exception();
                outcome.duringPreparation = true;
                return outcome;
            }
            QuillmarshLog::listen.info(u"AskBar: using the built-in engine"_qs);
            try {
                // Called on the worker, so the draft hops to the main thread. The view model may
                // be gone by the time it arrives, hence the check inside the posted function; the
                // id then rejects drafts of a replaced request.
                const auto onDraft = [guard, requestID](const QString& text) {
                    postToMainThread([guard, requestID, text] {
                        if (guard)
                            guard->publishPartialAnswer(requestID, text);
                    });
                };
                // An exception from the engine must not leave the worker function; it travels in
                // the outcome and is sorted out by failQuery.
                outcome.result = ask(question, context, onDraft, token);
            } catch (...) {
                outcome.failure = std::current_exception();
            }
            return outcome;
        },
        [this, requestID](QueryOutcome outcome) {
            if (outcome.failure)
                failQuery(requestID, outcome.failure, outcome.duringPreparation);
            else
                finishQuery(requestID, *outcome.result);
        });
}

// A draft replaces the whole text shown and is not appended. Its citations are unchecked, so none
// are kept beside it.
void AskBarViewModel::publishPartialAnswer(const QUuid& requestID, const QString& text)
{
    if (!isActive(requestID))
        return;
    setAnswer(text);
    setCitations({}, std::nullopt);
}

// The log line comes before the id test, so a replaced request that still finished is recorded
// although its result is dropped.
void AskBarViewModel::finishQuery(const QUuid& requestID, const LLMQuery::AskResult& result)
{
    QuillmarshLog::listen.info(u"AskBar: finished, final length="_qs + QString::number(graphemeCount(result.text))
                               + u" citations="_qs + QString::number(result.citations.size()));
    if (!isActive(requestID))
        return;
    m_task.reset();
    if (result.text.isEmpty()) {
        setError(localized(u"Engine returned no answer. Try again, or check the offline engine status."_qs));
        setCitations({}, std::nullopt);
    } else if (const QStringList options = parseClarifyOptions(result.text); !options.isEmpty()) {
        // The drafts may have shown the raw clarifying reply as the answer, so it is emptied when
        // the choices take its place.
        setClarifyOptions(options);
        setAnswer({});
        setCitations({}, std::nullopt);
    } else {
        setClarifyOptions({});
        // Must precede speaking, because plainAnswer() works from the stored answer and citations.
        applyAnswer(result);
        if (SettingsKeys::speakAskAnswers.read(defaults()))
            surroundings()->speak(plainAnswer());
    }
    // Comes last, so that whoever reacts to the end of thinking finds the answer, choices or error
    // already in place.
    setThinking(false);
}

// A cancellation is logged but never shown as an error. Any other failure is shown only if its
// request is still the newest.
void AskBarViewModel::failQuery(const QUuid& requestID, const std::exception_ptr& failure, bool duringPreparation)
{
    if (isCancellation(failure)) {
        QuillmarshLog::listen.info(duringPreparation ? u"AskBar: context preparation cancelled"_qs
                                                     : u"AskBar: cancelled"_qs);
    } else {
        const QString description = describe(failure);
        if (!duringPreparation)
            QuillmarshLog::listen.error(u"AskBar: query failed: "_qs + description);
        if (isActive(requestID)) {
            setError(description, carriedFailureCause(failure, description));
            setCitations({}, std::nullopt);
        }
    }
    // Holds for a cancellation too when the pool's own stop ended the request: unlike reset(),
    // that stop draws no new id, so the thinking state has to end here.
    if (isActive(requestID)) {
        m_task.reset();
        setThinking(false);
    }
}

void AskBarViewModel::applyAnswer(const LLMQuery::AskResult& result)
{
    // The citations are shown only when they passed the current validation.
    if (result.citationValidationVersion == LLMQuery::citationValidationVersion)
        setCitations(result.citations, result.citationValidationVersion);
    else
        setCitations({}, std::nullopt);
    // If the last draft already had this exact text, setAnswer stays silent; the `answerChanged`
    // sent by setCitations is then what makes the view number the markers.
    setAnswer(result.text);
}

void AskBarViewModel::reset()
{
    if (m_task) {
        // A stop is only a request, and a result may already be on its way to the main thread. The
        // new id below is what makes such a result fail isActive.
        m_task->request_stop();
        m_task.reset();
    }
    m_activeRequestID = QUuid::createUuid();
    setCitations({}, std::nullopt);
    // A cancelled request never ends on its own terms (its results are
    // dropped), so its thinking state ends here: a panel shown again must not
    // spin for a request that no longer runs.
    setThinking(false);
}

void AskBarViewModel::clear()
{
    // Goes first so that no late result can refill the fields emptied below.
    reset();
    setQuestion({});
    setAnswer({});
    setError(std::nullopt);
    setThinking(false);
    setClarifyOptions({});
    setToolStatus({});
}

// Text already streamed into the answer stays on screen; only its request and citations go.
void AskBarViewModel::stopAnswer()
{
    reset();
    setThinking(false);
    setToolStatus({});
}

// The choice is folded into the question, so the new request carries both. With the English text,
// "Who won?" and "The 2010 final" become "Who won? — clarifying: The 2010 final". That is now the
// question, and a further choice is appended to it in turn.
void AskBarViewModel::chooseClarifyOption(const QString& option)
{
    if (m_question.isEmpty())
        setQuestion(option);
    else
        setQuestion(formatPlaceholders(localized(u"%@ — clarifying: %@"_qs), {m_question, option}));
    // submit() returns early on a blank question, so the choices are dropped here whatever it
    // does.
    setClarifyOptions({});
    submit();
}

void AskBarViewModel::refreshEngineLabel()
{
    // Queued, so the label changes only after the caller has returned to the event loop, and the
    // settings are read at that moment. With `this` as context, the call is discarded if the view
    // model is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (SettingsKeys::showModelNames.read(defaults())) {
                const BuiltinModel model
                    = BuiltinModels::resolve(defaults().string(SettingsKeys::builtinLLMModelRaw.name()));
                m_engineLabel = formatPlaceholders(localized(u"Built-in · %@"_qs), {BuiltinModels::displayName(model)});
            } else {
                m_engineLabel = localized(u"Local AI"_qs);
            }
            emit engineLabelChanged();
        },
        Qt::QueuedConnection);
}

void AskBarViewModel::pingEngine()
{
    setPingStatus(localized(u"pinging…"_qs));
    // Nothing is loaded or contacted: the engine starts with the first question.
    QMetaObject::invokeMethod(
        this,
        [this] {
            setPingStatus(SettingsKeys::showModelNames.read(defaults())
                              ? localized(u"The local engine loads on first Ask"_qs)
                              : localized(u"Local AI starts with your first Ask"_qs));
        },
        Qt::QueuedConnection);
}

void AskBarViewModel::setPingStatus(const QString& status)
{
    if (status == m_pingStatus)
        return;
    m_pingStatus = status;
    emit pingStatusChanged();
}

QString AskBarViewModel::displayAnswer() const
{
    // Worked out anew on each read from the answer and the citation ids, so a change of either has
    // to emit `answerChanged`.
    return CitationMarkerPresentation::presentCitationMarkers(m_answer, citationIDs()).displayText;
}

QString AskBarViewModel::plainAnswer() const
{
    return CitationMarkerPresentation::presentCitationMarkers(m_answer, citationIDs()).plainText;
}

bool AskBarViewModel::hasValidatedCitations() const
{
    return m_citationValidationVersion == LLMQuery::citationValidationVersion && !m_citations.empty();
}

QStringList AskBarViewModel::citationIDs() const
{
    QStringList ids;
    // Keeps the order of the citations, which the marker numbers follow.
    for (const AssistantRAGCitation& citation : m_citations)
        ids << citation.id;
    return ids;
}

void AskBarViewModel::setAnswer(const QString& answer)
{
    if (answer == m_answer)
        return;
    m_answer = answer;
    emit answerChanged();
}

void AskBarViewModel::setThinking(bool thinking)
{
    if (thinking == m_isThinking)
        return;
    m_isThinking = thinking;
    emit isThinkingChanged();
}

void AskBarViewModel::setError(const std::optional<QString>& error, std::optional<FailureCause> cause)
{
    // A cause never stands without an error.
    if (!error)
        cause.reset();
    // Compares the cause as well, so the same words with a different cause still notify the view.
    if (error == m_error && cause == m_errorCause)
        return;
    m_error = error;
    m_errorCause = cause;
    emit errorChanged();
}

void AskBarViewModel::setToolStatus(const QString& status)
{
    if (status == m_toolStatus)
        return;
    m_toolStatus = status;
    emit toolStatusChanged();
}

void AskBarViewModel::setClarifyOptions(const QStringList& options)
{
    if (options == m_clarifyOptions)
        return;
    m_clarifyOptions = options;
    emit clarifyOptionsChanged();
}

void AskBarViewModel::setCitations(std::vector<AssistantRAGCitation> citations, std::optional<int> version)
{
    // The version counts as part of the value: equal citations under another version change what
    // hasValidatedCitations() returns.
    if (citations == m_citations && version == m_citationValidationVersion)
        return;
    m_citations = std::move(citations);
    m_citationValidationVersion = version;
    emit citationsChanged();
    // The shown answer numbers its markers after the citations.
    emit answerChanged();
}

} // namespace qm
