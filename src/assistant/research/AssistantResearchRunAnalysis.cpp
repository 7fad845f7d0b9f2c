// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchRun.h"

#include "assistant/research/AssistantResearchMatching.h"
#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "research/ResearchAnalysisSourceContext.h"

#include <algorithm>

namespace qm {

namespace {

// Keeps the model to explaining: the numbers are the exact count's own.
constexpr auto explanationInstruction =
    "Exact counts have already been calculated and will be shown separately. Answer only the requested explanation "
    "or interpretation using the supplied source evidence. Do not recount, estimate, or replace any numeric result.";
// Upper bound, in graphemes, on a question together with the instruction added to it.
// `explainCollected` leaves the instruction out instead of cutting the question.
constexpr qsizetype maximumAnalysisQuestionCharacters = 4000;
// A saved analysis that carries another number is neither reused nor resumed; `runAnalysis` starts
// a new one.
constexpr qint64 currentAlgorithmVersion = 2;

// Compares the lists as sets: each must hold everything the other does, while order and repeats
// make no difference. [A, B, A] equals [B, A], but [A, B] differs from [A].
bool sameContexts(const std::vector<ResearchAnalysisSourceContext>& first,
                  const std::vector<ResearchAnalysisSourceContext>& second)
{
    const auto within = [](const auto& some, const auto& all) {
        return std::ranges::all_of(some, [&](const auto& context) { return std::ranges::find(all, context) != all.end(); });
    };
    return within(first, second) && within(second, first);
}

// The result points into `analyses` and lasts only as long as that vector stays alive and
// unchanged, so callers keep their dossier copy in a local meanwhile.
const ResearchAnalysis* firstWithID(const std::vector<ResearchAnalysis>& analyses, const QUuid& id)
{
    const auto found = std::ranges::find_if(analyses, [&](const ResearchAnalysis& a) { return a.id == id; });
    return found == analyses.end() ? nullptr : &*found;
}

// Searches from the back, so that of several entries with the same question the last one wins. The
// text must match exactly.
const ResearchAnalysis* lastWithQuestion(const std::vector<ResearchAnalysis>& analyses, const QString& question)
{
    const auto found = std::ranges::find_if(analyses.rbegin(), analyses.rend(),
                                            [&](const ResearchAnalysis& a) { return a.question == question; });
    return found == analyses.rend() ? nullptr : &*found;
}

// Takes null, so a failed lookup can be passed straight in. An analysis without `work` does not
// count as completed.
bool isCompleted(const ResearchAnalysis* analysis)
{
    return analysis && analysis->work && analysis->work->status == ResearchRunStatus::completed;
}

} // namespace

// When this returns false the run has already been ended, so the caller must return without
// reporting anything more.
bool AssistantResearchRun::prepareStore(const QUuid& dossierID)
{
    if (endIfCancelled())
        return false;
    if (m_store.isBusy() || !dossier(dossierID)) {
        refuse(Service::busyMessage);
        return false;
    }
    // `startAnalysis`, `startScan` and `countOccurrences` are not told which dossier they concern,
    // so the selection has to be made before them.
    m_store.setSelectedDossierID(dossierID);
    return true;
}

// Reuses a completed match, resumes an unfinished one, or starts afresh when nothing matches.
// `next` is called only with a completed analysis; the other ways out end the run.
void AssistantResearchRun::runAnalysis(const ResearchDossier& analysed, const QString& question,
                                       std::function<void(ResearchAnalysis)> next)
{
    std::vector<ResearchEvidence> included;
    // Only included passages are compared with a saved analysis, so including or excluding one
    // passage is enough to make the saved answer not match.
    std::ranges::copy_if(analysed.evidence, std::back_inserter(included),
                         [](const ResearchEvidence& passage) { return passage.isIncluded; });
    if (included.empty()) {
        refuse("Enter an analysis question and include at least one passage.");
        return;
    }
    // Built from the run's current sources: a changed display name or bibliography also keeps an
    // older analysis from matching.
    std::vector<ResearchAnalysisSourceContext> contexts;
    for (const ResearchSource& source : m_sources)
        contexts.push_back({source.id, source.displayName, source.bibliography});

    const ResearchAnalysis* matching = nullptr;
    // The match nearest the end wins whatever its status. With a completed match followed by an
    // unfinished one, the unfinished one is resumed and the earlier answer is not looked at.
    for (auto analysis = analysed.analyses.rbegin(); analysis != analysed.analyses.rend(); ++analysis) {
        if (analysis->question == question && analysis->work && analysis->work->evidence == included
            && sameContexts(analysis->work->sourceContexts, contexts)
            && analysis->work->algorithmVersion == currentAlgorithmVersion) {
            matching = &*analysis;
            break;
        }
    }
    // Copied because `analysed` may refer to a caller's local, which is gone by the time the wait
    // below ends.
    const QUuid dossierID = analysed.id;
    if (matching && matching->work->status == ResearchRunStatus::completed) {
        // Answered before over the same passages and sources: nothing to ask.
        const std::optional<ResearchDossier> current = dossier(dossierID);
        // `analysed` may be an older copy, so the answer is taken from the store's present
        // dossier. If it has since gone or is no longer completed, the run ends as a failed
        // analysis.
        const ResearchAnalysis* saved = current ? firstWithID(current->analyses, matching->id) : nullptr;
        if (isCompleted(saved))
            next(*saved);
        else
            failAnalysis(dossierID, question);
        return;
    }
    // Keeps the id, not the pointer, for use after the wait. An empty target means that a new
    // analysis is started.
    const std::optional<QUuid> target = matching ? std::optional(matching->id) : std::nullopt;
    // Comes after the reuse above, so a saved answer can be given even while the store is busy.
    if (!prepareStore(dossierID))
        return;
    if (target)
        m_store.resumeAnalysis(*target);
    else
        m_store.startAnalysis(question);
    // Neither call above returns a result; the absence of a job is what shows that nothing was
    // started.
    if (!m_store.hasJob()) {
        refuseWithStoreMessage("The analysis could not be started. Try again.");
        return;
    }
    m_store.awaitActiveJob(m_in.token, [self = shared_from_this(), dossierID, question, target,
                                        next = std::move(next)](ResearchOutcome<std::monostate> waited) {
        // The run may have ended during the wait, and it must not report a second end.
        if (self->m_finished)
            return;
        if (!waited.succeeded()) {
            self->fail(waited.error);
            return;
        }
        self->endAnalysis(dossierID, question, target, next);
    });
}

// A successful wait says only that the job is over, so the outcome is judged by reading the
// dossier again. A resumed analysis is found by its id; a new one, whose id was not handed back,
// is taken as the last with this question.
void AssistantResearchRun::endAnalysis(const QUuid& dossierID, const QString& question,
                                       const std::optional<QUuid>& target,
                                       const std::function<void(ResearchAnalysis)>& next)
{
    const std::optional<ResearchDossier> current = dossier(dossierID);
    if (current) {
        std::optional<QUuid> id = target;
        if (!id) {
            if (const ResearchAnalysis* newest = lastWithQuestion(current->analyses, question))
                id = newest->id;
        }
        const ResearchAnalysis* analysis = id ? firstWithID(current->analyses, *id) : nullptr;
        if (isCompleted(analysis)) {
            next(*analysis);
            return;
        }
    }
    // A missing dossier, a missing analysis and an unfinished one all end here.
    failAnalysis(dossierID, question);
}

// Prefers the error stored with the last analysis of this question. Without a dossier, an
// analysis, its `work` or a stored error, the run ends on the general message.
void AssistantResearchRun::failAnalysis(const QUuid& dossierID, const QString& question)
{
    const std::optional<ResearchDossier> current = dossier(dossierID);
    const ResearchAnalysis* newest = current ? lastWithQuestion(current->analyses, question) : nullptr;
    const std::optional<QString> recorded = newest && newest->work ? newest->work->lastError : std::nullopt;
    refuseWith(recorded, "The analysis was interrupted. Continue from its saved results.");
}

// A completed dossier already has its passages and goes straight to the explanation; any other
// status needs a scan first. `next` receives the explanation alone, and `useStatistics` joins it
// to the counts.
void AssistantResearchRun::explainAfterCounts(const QUuid& dossierID, const QString& question,
                                              std::function<void(QString)> next)
{
    const std::optional<ResearchDossier> current = dossier(dossierID);
    if (!current) {
        refuse("The saved research could not be found. Choose it again.");
        return;
    }
    if (current->status == ResearchRunStatus::completed) {
        explainCollected(dossierID, question, next);
        return;
    }
    setPhase("Finding source passages for the explanation\u2026");
    scanAndWait(dossierID, [self = shared_from_this(), dossierID, question, next = std::move(next)] {
        self->explainCollected(dossierID, question, next);
    });
}

void AssistantResearchRun::explainCollected(const QUuid& dossierID, const QString& question,
                                            const std::function<void(QString)>& next)
{
    const std::optional<ResearchDossier> current = dossier(dossierID);
    // Checked even after a scan, because the end of the scan's job does not prove that the dossier
    // was completed.
    if (!current || current->status != ResearchRunStatus::completed) {
        refuseWith(current ? current->lastError : std::nullopt,
                   "Research was interrupted. Continue to process the remaining text.");
        return;
    }
    if (!AssistantResearchMatching::containsIncludedPassage(current->evidence)) {
        // An answer, not a failure: the counts stand on their own.
        next(localizedFromDefaults(
            QStringLiteral("The counts are saved. No supporting passages were found for the requested explanation.")));
        return;
    }
    setPhase("Analyzing the saved passages\u2026");
    const QString instruction = QString::fromUtf8(explanationInstruction);
    // The 2 stands for the blank line between the two texts. A question of 3990 graphemes leaves 8
    // after it, too few for the instruction, so it is sent alone.
    const bool roomForInstruction = graphemeCount(question) + graphemeCount(instruction) + 2
                                    <= maximumAnalysisQuestionCharacters;
    // This combined text is also what saved analyses are matched by. Rewording the instruction
    // would therefore keep earlier explanations from being found.
    const QString analysisQuestion = roomForInstruction ? question + QStringLiteral("\n\n") + instruction : question;
    runAnalysis(*current, analysisQuestion, [next](ResearchAnalysis analysis) { next(analysis.text); });
}

} // namespace qm
