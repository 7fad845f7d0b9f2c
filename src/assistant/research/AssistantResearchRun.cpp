// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchRun.h"

#include "assistant/research/AssistantResearchMatching.h"
#include "assistant/research/AssistantResearchTexts.h"
#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "research/AssistantResearchRouting.h"
#include "research/ResearchFailure.h"
#include "research/ResearchText.h"
#include "research/statistics/ResearchCountIntentPatterns.h"
#include "research/statistics/ResearchRequestPlanner.h"

#include <algorithm>

namespace qm {

namespace {

using Kind = AssistantResearchRequest::Kind;
using Operation = ResearchRequestPlan::Operation;
using namespace AssistantResearchMatching;

// Carries one research request from its first checks to dispatch, as a chain of callbacks. The run
// claims the service, readies the store, checks the question and prepares the sources; it then
// resolves the request by a plan or by its stated kind, binds it to a dossier and saves it.
// Pending callbacks hold the run through shared_from_this and look at m_finished, since it may
// have ended while they waited. Endings go through finish, which frees the service and reports the
// outcome once.
constexpr qsizetype maximumQuestionCharacters = 4000;
constexpr qsizetype maximumTermCharacters = 500;
constexpr qsizetype titleCharacters = 100;

constexpr auto topicMessage = "Enter a topic and select at least one readable source.";
constexpr auto termMessage = "Enter the exact word or phrase to count.";
constexpr auto notFoundMessage = "The saved research could not be found. Choose it again.";
constexpr auto mismatchMessage = "This request does not match its saved research. Start a new research task.";
constexpr auto collectFirstMessage = "Collect passages in this chat before asking to analyze them.";
constexpr auto sourcesChangedMessage =
    "The selected sources changed. Collect passages from them before starting this analysis.";

bool tooLong(const QString& text, qsizetype limit)
{
    // Counting to one past the limit is enough to decide: with a limit of 500, a text of 500
    // passes and one of 501 is too long.
    return graphemeCount(text, limit + 1) > limit;
}

bool readsAsCount(const QString& question)
{
    if (ResearchRequestPlanner::countTerm(question))
        return true;
    // Catches questions that read as a count although no term could be drawn from them.
    return std::ranges::any_of(researchCountIntentPatterns(),
                               [&](const QRegularExpression& pattern) { return pattern.match(question).hasMatch(); });
}

} // namespace

// m_request is a working copy that later steps rewrite, while m_in.request keeps what was asked.
// It is read from m_in, so m_in must be declared before it in the class.
AssistantResearchRun::AssistantResearchRun(std::shared_ptr<Service::State> service, ResearchStoreOperations& store,
                                           std::shared_ptr<SerialWorkQueue> timers, Clock& clock, Inputs inputs)
    : m_service(std::move(service))
    , m_store(store)
    , m_timers(std::move(timers))
    , m_clock(clock)
    , m_in(std::move(inputs))
    , m_request(m_in.request)
{
}

AssistantResearchRun::~AssistantResearchRun()
{
    // A run whose chain was dropped mid-wait still leaves the service free.
    releaseService();
}

// Ending

void AssistantResearchRun::releaseService()
{
    if (m_ticker)
        m_ticker->cancel();
    // Only the run that holds the claim clears the flag. Clearing m_claimed as well makes the
    // destructor's second call harmless: it cannot free a service that another run has claimed
    // since.
    if (m_claimed)
        m_service->isExecuting = false;
    m_claimed = false;
}

void AssistantResearchRun::finish(ResearchOutcome<Result> outcome)
{
    if (m_finished)
        return;
    // Set before the callback runs, so anything that leads back here returns at once and the first
    // outcome stands.
    m_finished = true;
    // The service is free before the caller hears of the end, so the callback can already start
    // another run.
    releaseService();
    // Emptying the member first means the callback, with all it captured, is gone after the call
    // and does not keep objects alive for as long as the run exists.
    if (m_in.done)
        std::exchange(m_in.done, nullptr)(std::move(outcome));
}

void AssistantResearchRun::succeed(const QString& text)
{
    // The result carries the request as the run rewrote it, including a plan and the dossier it
    // was bound to.
    finish({Result{text, m_dossier.id, m_request}, nullptr});
}

void AssistantResearchRun::fail(std::exception_ptr error)
{
    finish({std::nullopt, std::move(error)});
}

void AssistantResearchRun::refuse(const char* key)
{
    fail(std::make_exception_ptr(ResearchFailure(localizedFromDefaults(key))));
}

void AssistantResearchRun::refuseWith(const std::optional<QString>& recorded, const char* key)
{
    // A reason recorded for this case comes first, then the store's message, then the given key.
    // An empty text counts as none.
    if (recorded && !recorded->isEmpty())
        fail(std::make_exception_ptr(ResearchFailure(localizedFromDefaults(*recorded))));
    else
        refuseWithStoreMessage(key);
}

void AssistantResearchRun::refuseWithStoreMessage(const char* key)
{
    // The store's failure goes on with the cause the store kept for it.
    const std::optional<QString> message = m_store.errorMessage();
    if (message && !message->isEmpty())
        fail(std::make_exception_ptr(ResearchFailure(localizedFromDefaults(*message), m_store.errorCause())));
    else
        refuse(key);
}

bool AssistantResearchRun::endIfCancelled()
{
    // Cancellation is noticed only where this is called. True means the run has already ended, so
    // the caller must return without doing more.
    if (!m_in.token.stop_requested())
        return false;
    fail(std::make_exception_ptr(CancellationError()));
    return true;
}

void AssistantResearchRun::waitForSave(Next next)
{
    // The next step waits for the save: a failed save ends the run, and a run that ended meanwhile
    // goes no further.
    m_in.saveRequest(m_request, [self = shared_from_this(), next = std::move(next)](std::exception_ptr error) {
        if (self->m_finished)
            return;
        if (error)
            self->fail(error);
        else
            next();
    });
}

std::optional<ResearchDossier> AssistantResearchRun::dossier(const QUuid& id) const
{
    // Returns a copy, which does not follow later changes in the store; steps that need the
    // current state look the dossier up again.
    for (const ResearchDossier& candidate : m_store.dossiers()) {
        if (candidate.id == id)
            return candidate;
    }
    return std::nullopt;
}

// Claiming the service and readying the store

void AssistantResearchRun::start()
{
    // Claimed before anything can wait, and before the cancellation check, so that a cancelled
    // start gives the service back through finish like other endings.
    m_service->isExecuting = true;
    m_claimed = true;
    if (endIfCancelled())
        return;
    if (m_store.hasUnsavedEvidenceEdits())
        flushNotes([self = shared_from_this()] { self->readyStore(); });
    else
        readyStore();
}

void AssistantResearchRun::flushNotes(Next next)
{
    m_store.flushEvidenceEdits([self = shared_from_this(), next = std::move(next)](bool saved) {
        if (self->m_finished)
            return;
        if (!saved)
            self->refuseWithStoreMessage(
                "The passage notes could not be saved. Try again before starting research.");
        else
            next();
    });
}

void AssistantResearchRun::readyStore()
{
    // Checked here and again after the load, because other work may have begun while the load was
    // waiting.
    if (m_store.isBusy()) {
        refuse(Service::busyMessage);
        return;
    }
    m_store.loadIfNeeded([self = shared_from_this()] {
        if (!self->m_finished)
            self->afterLoad();
    });
}

void AssistantResearchRun::afterLoad()
{
    if (!m_store.isLoaded() || m_store.isBusy()) {
        refuseWithStoreMessage("Research could not be loaded. Try again.");
        return;
    }
    // The limit applies to the trimmed text, so surrounding spaces do not count and a question of
    // spaces alone is refused as empty.
    m_question = trimmedText(m_request.query);
    if (m_question.isEmpty() || tooLong(m_question, maximumQuestionCharacters)) {
        refuse(topicMessage);
        return;
    }
    // Notes may have been edited while the store was loading, so they are saved once more before
    // the research is read.
    flushNotes([self = shared_from_this()] { self->afterQuestionFlush(); });
}

void AssistantResearchRun::afterQuestionFlush()
{
    // With a plan the term comes from the plan later, so it is checked only without one. A missing
    // term is treated as empty, and one without a letter or digit, such as "--", is refused.
    if (m_request.kind == Kind::count && !m_request.plan) {
        const QString term = trimmedText(m_request.term.value_or(QString()));
        if (term.isEmpty() || tooLong(term, maximumTermCharacters) || !containsAlphanumerics(term)) {
            refuse(termMessage);
            return;
        }
    }
    // An unknown dossier is refused here, before the sources are prepared.
    if (m_request.dossierID) {
        m_saved = dossier(*m_request.dossierID);
        if (!m_saved) {
            refuse(notFoundMessage);
            return;
        }
    }
    startProgress();
    prepareAttachedSources(
        [self = shared_from_this()](std::vector<ResearchSource> sources) { self->afterSources(std::move(sources)); });
}

void AssistantResearchRun::startProgress()
{
    m_dossierIDHolder = m_request.dossierID;
    m_phase = localizedFromDefaults(QStringLiteral("Preparing attached research sources\u2026"));
    m_startedAt = m_clock.now();
    // Cleared so that the first report goes out.
    m_lastReported.clear();
    reportProgress();
    // The run owns the ticker. A strong pointer in its callback would make a cycle, and the
    // destructor that frees the service might never run.
    std::weak_ptr<AssistantResearchRun> weak = weak_from_this();
    m_ticker = std::make_unique<ResearchProgressTicker>(m_timers, [weak] {
        if (const auto self = weak.lock(); self && !self->m_finished)
            self->reportProgress();
    });
}

void AssistantResearchRun::afterSources(std::vector<ResearchSource> sources)
{
    if (endIfCancelled())
        return;
    m_sources = std::move(sources);
    // Preparing the sources may have taken long, so notes are saved again and the dossier is read
    // afresh: the passage check below must see its current evidence.
    flushNotes([self = shared_from_this()] {
        if (self->m_request.dossierID) {
            self->m_saved = self->dossier(*self->m_request.dossierID);
            if (!self->m_saved) {
                self->refuse(notFoundMessage);
                return;
            }
        }
        self->m_sourceIDs.clear();
        for (const ResearchSource& source : self->m_sources)
            self->m_sourceIDs.push_back(source.id);
        self->m_hasSavedPassages = self->m_saved && containsIncludedPassage(self->m_saved->evidence);
        self->m_isCountQuestion = readsAsCount(self->m_question);
        self->chooseRoad();
    });
}

// Choosing the road

void AssistantResearchRun::chooseRoad()
{
    const Kind kind = m_request.kind;
    // A collect or analyze request whose question reads as a count goes to the planner, whereas a
    // count request without a plan keeps its stated kind.
    const bool planned = kind == Kind::automatic || m_request.plan
                         || ((kind == Kind::collect || kind == Kind::analyze) && m_isCountQuestion);
    if (planned)
        resolveByPlan();
    else
        resolveExplicitly();
}

void AssistantResearchRun::resolveExplicitly()
{
    if (m_request.kind == Kind::analyze) {
        bindForAnalysis();
        return;
    }
    if (!m_saved) {
        findOrCreateDossier();
        return;
    }
    // A dossier named by an explicit request must match both topic and sources. A mismatch ends
    // the run here, while applyPlan drops the dossier and goes on.
    if (!sameTopic(m_saved->topic, m_question) || !sameIDSet(m_saved->sourceIDs, m_sourceIDs)) {
        refuse(mismatchMessage);
        return;
    }
    bind(*m_saved);
}

void AssistantResearchRun::resolveByPlan()
{
    setPhase("Understanding your question\u2026");
    if (!m_request.plan) {
        m_store.planRequest(m_question, m_sources, m_hasSavedPassages,
                            [self = shared_from_this()](ResearchOutcome<ResearchRequestPlan> planned) {
                                if (self->m_finished)
                                    return;
                                if (!planned.succeeded())
                                    self->fail(planned.error);
                                else
                                    self->applyPlan(std::move(*planned.value));
                            });
        return;
    }
    std::optional<ResearchRequestPlan> validated;
    try {
        // A plan that came with the request was made earlier, so it is checked against the sources
        // and passages of now.
        validated = ResearchRequestPlanner::validate(*m_request.plan, m_sources, m_hasSavedPassages);
    } catch (const std::exception&) {
        // The planner's own reason is not shown: the plan is simply stale.
        refuse("The saved request no longer matches its sources. Send your question again to prepare a new plan.");
        return;
    }
    applyPlan(std::move(*validated));
}

void AssistantResearchRun::applyPlan(ResearchRequestPlan plan)
{
    m_request.plan = plan;
    // A clarify plan leaves the question as the user put it.
    if (plan.resolvedQuestion && plan.operation != Operation::clarify)
        m_question = *plan.resolvedQuestion;
    // The plan can only narrow the sources, and their order stays: A, B, C with a plan naming C
    // and A leaves A, C. Ids that are not among the sources add nothing.
    if (plan.sourceIDs) {
        const QSet<QUuid> kept(plan.sourceIDs->begin(), plan.sourceIDs->end());
        std::erase_if(m_sources, [&](const ResearchSource& source) { return !kept.contains(source.id); });
        m_sourceIDs.clear();
        for (const ResearchSource& source : m_sources)
            m_sourceIDs.push_back(source.id);
    }
    m_request.sourceIDs = m_sourceIDs;
    switch (plan.operation) {
    case Operation::count:
        m_request.kind = Kind::count;
        m_request.analyzeAfterCollect = false;
        // The request holds just the first term; the full list stays in the plan.
        m_request.term = plan.terms.isEmpty() ? std::nullopt : std::optional(plan.terms.first());
        break;
    case Operation::collect:
        m_request.kind = Kind::collect;
        m_request.analyzeAfterCollect = false;
        break;
    case Operation::answer:
        m_request.kind = Kind::collect;
        m_request.analyzeAfterCollect = true;
        break;
    case Operation::analyze:
        m_request.kind = Kind::analyze;
        break;
    case Operation::clarify:
        m_request.kind = Kind::automatic;
        break;
    }
    // Analyze is left out because bindForAnalysis makes its own source check and explains a
    // mismatch to the user.
    if (m_request.kind != Kind::analyze && m_saved
        && (!sameTopic(m_saved->topic, m_question) || !sameIDSet(m_saved->sourceIDs, m_sourceIDs))) {
        // The plan moved the request away from its research: start afresh.
        m_saved.reset();
        m_request.dossierID.reset();
        // Cleared too, or progress reports would go on naming the dropped dossier.
        m_dossierIDHolder.reset();
    }
    // The rewritten request is saved before a dossier is looked for or created.
    waitForSave([self = shared_from_this()] { self->afterPlanSaved(); });
}

void AssistantResearchRun::afterPlanSaved()
{
    if (endIfCancelled())
        return;
    if (m_request.kind == Kind::analyze) {
        bindForAnalysis();
        return;
    }
    if (m_saved)
        bind(*m_saved);
    else
        findOrCreateDossier();
}

void AssistantResearchRun::bindForAnalysis()
{
    // An analysis reads the passages already saved: its research must exist
    // over the same sources, whatever its topic.
    if (!m_saved)
        refuse(collectFirstMessage);
    else if (!sameIDSet(m_saved->sourceIDs, m_sourceIDs))
        refuse(sourcesChangedMessage);
    else
        bind(*m_saved);
}

void AssistantResearchRun::findOrCreateDossier()
{
    // The first match in the store's order is reused. A dossier that is still running is passed
    // over, so a new one may be created beside it.
    for (const ResearchDossier& candidate : m_store.dossiers()) {
        if (sameTopic(candidate.topic, m_question) && sameIDSet(candidate.sourceIDs, m_sourceIDs)
            && candidate.status != ResearchRunStatus::running) {
            bind(candidate);
            return;
        }
    }
    if (m_store.isBusy()) {
        refuse(Service::busyMessage);
        return;
    }
    const std::optional<AssistantResearchRouting::FollowupContext> followup =
        AssistantResearchRouting::followupContext(m_question);
    // A follow-up question holds a whole context as JSON, so the title is taken from its latest
    // reply. The topic stays the full question, which later matching compares.
    const QString title = leadingGraphemes(followup ? followup->latestReply : m_question, titleCharacters);
    m_store.createResearch(title, m_question, m_sourceIDs, [self = shared_from_this()](bool created) {
        if (self->m_finished)
            return;
        // The callback tells only whether creation worked; the new dossier is read back as the
        // store's selected one.
        const std::optional<ResearchDossier> selected = self->m_store.selectedDossier();
        if (created && selected) {
            self->bind(*selected);
            return;
        }
        // Checked before the store's message, so a cancelled creation is reported as cancelled and
        // not as a failed save.
        if (self->endIfCancelled())
            return;
        self->refuseWithStoreMessage("Research could not be saved. Try again.");
    });
}

void AssistantResearchRun::bind(const ResearchDossier& dossier)
{
    m_dossier = dossier;
    m_request.dossierID = dossier.id;
    m_dossierIDHolder = dossier.id;
    // The dossier's id is saved with the request before any work is dispatched, so the saved
    // request already names its research.
    waitForSave([self = shared_from_this()] { self->dispatch(); });
}

// The progress report

void AssistantResearchRun::setPhase(const char* key)
{
    setPhaseText(localizedFromDefaults(key));
}

void AssistantResearchRun::setPhaseText(const QString& text)
{
    m_phase = text;
    reportProgress();
}

QString AssistantResearchRun::progressText() const
{
    using namespace AssistantResearchTexts;
    const QString storeProgress = m_store.progressText();
    // The store's own progress takes precedence; the run's phase shows only while the store has
    // none.
    QStringList lines{storeProgress.isEmpty() ? m_phase : storeProgress};
    if (const QString engine = m_store.engineProgressText(); !engine.isEmpty())
        lines << engine;
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(m_clock.now() - m_startedAt);
    // Without a start time for the store's activity the character count is passed as 0.
    lines << elapsedLine(elapsed, m_store.activityStartedAt() ? m_store.generatedCharacters() : 0);
    if (m_request.kind != Kind::count && m_dossierIDHolder) {
        // Looked up for each report, so the line follows the store's current evidence. If the
        // dossier is gone, the line is left out.
        if (const std::optional<ResearchDossier> shown = dossier(*m_dossierIDHolder))
            lines << reviewedLine(*shown);
    }
    return lines.join(QLatin1Char('\n'));
}

void AssistantResearchRun::reportProgress()
{
    if (m_finished)
        return;
    const QString text = progressText();
    // The ticker and the phase changes both lead here, and a text equal to the last one is not
    // sent again.
    if (text == m_lastReported)
        return;
    m_lastReported = text;
    if (m_in.reportProgress)
        m_in.reportProgress(text, m_dossierIDHolder);
}

} // namespace qm
