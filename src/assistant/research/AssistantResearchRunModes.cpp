// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchRun.h"

#include "assistant/research/AssistantResearchMatching.h"
#include "assistant/research/AssistantResearchTexts.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "research/ResearchText.h"

namespace qm {

namespace {

using Kind = AssistantResearchRequest::Kind;
using Operation = ResearchRequestPlan::Operation;

// Counted in graphemes, and inclusive: a term of exactly 500 is accepted.
constexpr qsizetype maximumTermCharacters = 500;
constexpr auto interruptedMessage = "Research was interrupted. Continue to process the remaining text.";
constexpr auto notStartedMessage = "Research could not be started. Try again.";
constexpr auto analyzingKey = "Analyzing the saved passages\u2026";

} // namespace

// Takes the prepared request to its mode. Each branch ends the run or leaves a continuation
// waiting on the store.
void AssistantResearchRun::dispatch()
{
    m_lastReported.clear();
    reportProgress();
    if (endIfCancelled())
        return;
    // Tested before the kind, so a plan that asks for clarification wins over whatever kind the
    // request carries.
    if (m_request.plan && m_request.plan->operation == Operation::clarify) {
        // The model's own question, as it asked it.
        const std::optional<QString>& clarification = m_request.plan->clarification;
        succeed(clarification ? *clarification
                              : localizedFromDefaults(
                                    QStringLiteral("Please clarify what you would like to learn from these sources.")));
        return;
    }
    switch (m_request.kind) {
    // The kind has to be settled before this step; one that is still automatic has no mode to run.
    case Kind::automatic:
        refuse("The question could not be prepared. Please try again.");
        return;
    case Kind::count:
        // With a plan the store computes statistics from it; without one the request's literal
        // term is counted.
        if (m_request.plan)
            plannedCount();
        else
            exactCount();
        return;
    case Kind::collect:
        collect();
        return;
    case Kind::analyze:
        analyze();
        return;
    }
}

// Counts

void AssistantResearchRun::plannedCount()
{
    // The plan is dereferenced without a check below, which relies on `dispatch` coming here only
    // when there is one.
    setPhase("Counting across the selected text\u2026");
    const ResearchRequestPlan& plan = *m_request.plan;
    if (m_dossier.statistics) {
        const auto& stored = *m_dossier.statistics;
        // Goes from the last stored result to the first and reuses the first one the store finds
        // current for this plan and these sources, which spares a new count.
        for (auto result = stored.rbegin(); result != stored.rend(); ++result) {
            bool current = false;
            // An exception from the check becomes the run's error here instead of escaping to
            // whoever called this step.
            try {
                current = m_store.statisticsIsCurrent(*result, plan, m_sources);
            } catch (...) {
                fail(std::current_exception());
                return;
            }
            if (current) {
                if (endIfCancelled())
                    return;
                useStatistics(*result);
                return;
            }
        }
    }
    m_store.runStatistics(plan, m_dossier.id,
                          [self = shared_from_this()](ResearchOutcome<ResearchStatisticsResult> outcome) {
                              // The order matters: a finished run stays silent, then an error is
                              // reported, and only a successful result is checked against
                              // cancellation before use.
                              if (self->m_finished)
                                  return;
                              if (!outcome.succeeded()) {
                                  self->fail(outcome.error);
                                  return;
                              }
                              if (self->endIfCancelled())
                                  return;
                              self->useStatistics(*outcome.value);
                          });
}

void AssistantResearchRun::useStatistics(const ResearchStatisticsResult& result)
{
    // Both texts are made now and captured by value, since `result` is a reference that need not
    // outlive this call while an explanation may take a long wait.
    const QString report = m_store.countReportText(result);
    const QString note = AssistantResearchTexts::extractionNote(m_sources);
    if (!m_request.plan->analyzeAfterCount) {
        succeed(report + note);
        return;
    }
    explainAfterCounts(m_dossier.id, m_question, [self = shared_from_this(), report, note](QString explanation) {
        // The note stays last in both forms: report and note, or report, blank line, explanation
        // and note.
        self->succeed(report + QStringLiteral("\n\n") + explanation + note);
    });
}

void AssistantResearchRun::exactCount()
{
    // A missing term becomes an empty one and is refused like a blank one.
    const QString term = trimmedText(m_request.term.value_or(QString()));
    // Counting as far as 501 is enough to tell that a term is too long: 500 passes, 501 is
    // refused.
    if (term.isEmpty() || graphemeCount(term, maximumTermCharacters + 1) > maximumTermCharacters) {
        refuse("Enter the exact word or phrase to count.");
        return;
    }
    setPhaseText(formatPlaceholders(
        localizedFromDefaults(QStringLiteral("Counting \u201c%@\u201d in all selected text\u2026")), {term}));
    // A saved count is reused before the store is prepared, so a busy store does not stand in the
    // way of a known answer.
    if (const auto saved = Service::matchingCount(m_dossier, term, m_sourceIDs)) {
        succeed(AssistantResearchTexts::countResultText(*saved, m_sources));
        return;
    }
    if (!prepareStore(m_dossier.id))
        return;
    m_store.countOccurrences(term, false, [self = shared_from_this(), term] {
        if (self->m_finished || self->endIfCancelled())
            return;
        // The callback brings no result, so the count is looked up in the reloaded dossier by the
        // same rule as a saved one. Finding none is how a failed count shows.
        const std::optional<ResearchDossier> current = self->dossier(self->m_dossier.id);
        const std::optional<ResearchCountResult> count =
            current ? Service::matchingCount(*current, term, self->m_sourceIDs) : std::nullopt;
        if (!count) {
            self->refuseWithStoreMessage("The exact count could not be completed. Try again.");
            return;
        }
        self->m_dossier = *current;
        self->succeed(AssistantResearchTexts::countResultText(*count, self->m_sources));
    });
}

// Collections

void AssistantResearchRun::collect()
{
    setPhase("Reading the selected sources\u2026");
    // A completed dossier needs no new scan, and its saved passages are used as they are.
    if (m_dossier.status == ResearchRunStatus::completed) {
        afterCollection();
        return;
    }
    scanAndWait(m_dossier.id, [self = shared_from_this()] { self->afterCollection(); });
}

// `next` runs only when the wait succeeded. That does not mean the dossier was completed, so both
// users of this step check its status themselves.
void AssistantResearchRun::scanAndWait(const QUuid& dossierID, Next next)
{
    if (!prepareStore(dossierID))
        return;
    // Forced, so that a topic that reads as a count is still read for passages.
    m_store.startScan(true);
    // Without a job there is nothing to wait for; the store's own message is preferred as the
    // reason.
    if (!m_store.hasJob()) {
        refuseWithStoreMessage(notStartedMessage);
        return;
    }
    m_store.awaitActiveJob(m_in.token, [self = shared_from_this(), next = std::move(next)](
                                           ResearchOutcome<std::monostate> waited) {
        if (self->m_finished)
            return;
        if (!waited.succeeded())
            self->fail(waited.error);
        else
            next();
    });
}

void AssistantResearchRun::afterCollection()
{
    // Read again because `m_dossier` may date from before the scan.
    const std::optional<ResearchDossier> current = dossier(m_dossier.id);
    if (!current || current->status != ResearchRunStatus::completed) {
        refuseWith(current ? current->lastError : std::nullopt, interruptedMessage);
        return;
    }
    // An unset flag counts as false. When no passage is included the plain collection text is
    // given, since `runAnalysis` would refuse and turn a finished collection into a failure.
    if (m_request.analyzeAfterCollect.value_or(false)
        && AssistantResearchMatching::containsIncludedPassage(current->evidence)) {
        setPhase(analyzingKey);
        // Made before the analysis because `current` is a local that the continuation cannot refer
        // to.
        const QString summary = AssistantResearchTexts::collectionSummaryLine(*current);
        runAnalysis(*current, m_question, [self = shared_from_this(), summary](ResearchAnalysis analysis) {
            self->succeed(summary + QStringLiteral("\n\n") + analysis.text);
        });
        return;
    }
    succeed(AssistantResearchTexts::collectionResultText(*current, m_sources));
}

// Works on the passages the dossier already has and starts no scan; with none included,
// `runAnalysis` refuses.
void AssistantResearchRun::analyze()
{
    setPhase(analyzingKey);
    runAnalysis(m_dossier, m_question,
                [self = shared_from_this()](ResearchAnalysis analysis) { self->succeed(analysis.text); });
}

} // namespace qm
