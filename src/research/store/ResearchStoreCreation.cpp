// SPDX-License-Identifier: GPL-3.0-or-later
// Creating a collection, planning a question and running an exact
// statistics count for a plan.
#include "research/store/ResearchStore.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/ResearchText.h"
#include "research/statistics/ResearchCountReport.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/statistics/ResearchStatistics.h"
#include "research/store/ResearchJob.h"

#include <QSet>

#include <algorithm>

namespace qm {

namespace {

// Builds the error without throwing it, in the form that the error half of a Completion takes.
std::exception_ptr failure(const char* message)
{
    return std::make_exception_ptr(ResearchFailure(QString::fromUtf8(message)));
}

// The collection's new dossier before its chunks and count are known.
ResearchDossier newDossier(const QString& title, const QString& topic, std::vector<QUuid> sourceIDs, double now)
{
    ResearchDossier dossier;
    dossier.id = QUuid::createUuid();
    dossier.title = title;
    dossier.topic = topic;
    dossier.sourceIDs = std::move(sourceIDs);
    dossier.createdAt = now;
    dossier.updatedAt = now;
    // The status says ready although chunks and counts are still empty; this is sound because
    // createResearch fills them in before the first save.
    dossier.status = ResearchRunStatus::ready;
    dossier.chunkingVersion = 1;
    dossier.extractionVersion = 2;
    return dossier;
}

// A plain count: every source, no word forms and nothing left out.
bool isPlainCount(const ResearchRequestPlan& plan)
{
    // A plan with no sections and a plan with an empty section list mean the same here. One
    // excluded form or any other matching mode is enough to make the answer false.
    return (!plan.sections || plan.sections->empty()) && plan.matchingMode == ResearchRequestPlan::MatchingMode::exact
        && plan.excludedForms.isEmpty();
}

// Takes out the stored counts that the new result repeats, except the term
// records of earlier statistics results, and appends the result's terms.
void replaceRepeatedCounts(ResearchDossier& dossier, const ResearchStatisticsResult& result,
                           const std::vector<ResearchStatisticsResult>& earlier)
{
    // A statistics result and the dossier's counts hold the same term records under the same ids.
    // The ids of earlier results are gathered first, so that their records survive even when the
    // new result repeats them.
    QSet<QUuid> earlierTermIDs;
    for (const ResearchStatisticsResult& stored : earlier) {
        for (const ResearchCountResult& term : stored.terms)
            earlierTermIDs.insert(term.id);
    }
    std::erase_if(dossier.counts, [&](const ResearchCountResult& count) {
        if (earlierTermIDs.contains(count.id))
            return false;
        // A count is a repeat only if term, case setting and counts all agree. If a stored count
        // for a term has other numbers than the new one, both stay.
        return std::ranges::any_of(result.terms, [&](const ResearchCountResult& term) {
            return term.term == count.term && term.caseSensitive == count.caseSensitive && term.counts == count.counts;
        });
    });
    // Appending must come after the erasing. The new terms match themselves and their ids are not
    // among the earlier ones, so in the other order they would be removed again.
    dossier.counts.insert(dossier.counts.end(), result.terms.begin(), result.terms.end());
}

} // namespace

// Creating a collection

void ResearchStore::createResearch(const QString& title, const QString& topic, const std::vector<QUuid>& sourceIDs,
                                   std::function<void(bool)> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchStore> self(this);
    openChange(
        [self, title, topic, sourceIDs, done] {
            const QString trimmedTopic = trimmedText(topic);
            // Two lists for two uses: kept goes into the dossier as ids, while sources holds full
            // copies for the background work, which must not read the store's own list.
            std::vector<QUuid> kept;
            std::vector<ResearchSource> sources;
            for (const QUuid& id : sourceIDs) {
                if (std::ranges::find(kept, id) != kept.end())
                    continue;
                const auto source = std::ranges::find_if(self->m_sources, [&](const ResearchSource& s) { return s.id == id; });
                if (source == self->m_sources.end())
                    continue;
                kept.push_back(id);
                sources.push_back(*source);
            }
            // All input is judged before the store is set busy, so this exit has only a message to
            // set. It calls done without a test, so the caller must pass a function.
            if (trimmedTopic.isEmpty() || kept.empty()
                || graphemeCount(trimmedTopic, maximumTopicCharacters + 1) > maximumTopicCharacters) {
                self->setErrorMessage(localizedFromDefaults(QString::fromUtf8(topicMessage)));
                done(false);
                return;
            }
            self->setBusy(true);
            self->setErrorMessage(std::nullopt);
            const QString trimmedTitle = trimmedText(title);
            // A blank title is replaced by the beginning of the topic, cut at whole graphemes so
            // that no visible character is split.
            ResearchDossier dossier =
                newDossier(trimmedTitle.isEmpty() ? leadingGraphemes(trimmedTopic, titleCharactersFromTopic) : trimmedTitle,
                           trimmedTopic, std::move(kept), self->nowSeconds());
            // Only some topics ask for a count. Without a term the progress text stays as it is,
            // the work merely totals the chunks, and the dossier is saved with no counts.
            const std::optional<QString> term = ResearchRequestPlanner::countTerm(trimmedTopic);
            if (term)
                self->setProgressText(localizedFromDefaults(QString::fromUtf8(countingTopicKey)));
            struct Prepared {
                qint64 totalChunks = 0;
                std::optional<ResearchCountResult> count;
            };
            self->runDetached<Prepared>(
                [sources, term](std::stop_token token) {
                    Prepared prepared{totalChunkCount(sources), std::nullopt};
                    // A stop is looked for between the two parts, before the count over all
                    // sources begins.
                    throwIfCancelled(token);
                    if (term)
                        prepared.count = ResearchEngine::countResult(*term, sources, false);
                    return prepared;
                },
                {},
                [self, dossier, done](ResearchOutcome<Prepared> prepared) mutable {
                    if (!self)
                        return;
                    // The busy state and the progress text are cleared before done runs, so the
                    // caller finds the store at rest. The lambda uses the store without testing
                    // it; each place that calls it has tested it first.
                    auto fail = [self, done](const std::exception_ptr& error) {
                        self->setErrorMessage(isCancellation(error) ? std::nullopt
                                                                    : std::optional(userMessage(error)));
                        self->setBusy(false);
                        self->setProgressText(QString());
                        done(false);
                    };
                    if (!prepared.succeeded()) {
                        fail(prepared.error);
                        return;
                    }
                    dossier.totalChunks = prepared.value->totalChunks;
                    if (prepared.value->count)
                        dossier.counts = {*prepared.value->count};
                    // The id is captured on its own, since it is all that the last step needs to
                    // select the new collection.
                    self->persistDossier(dossier, [self, id = dossier.id, done, fail](ResearchDone saved) {
                        if (!self)
                            return;
                        if (!saved.succeeded()) {
                            fail(saved.error);
                            return;
                        }
                        self->setSelectedDossierID(id);
                        self->setBusy(false);
                        self->setProgressText(QString());
                        done(true);
                    });
                });
        },
        done);
}

// Planning a question

void ResearchStore::planRequest(const QString& question, const std::vector<ResearchSource>& sources,
                                bool hasSavedPassages, Completion<ResearchRequestPlan> done)
{
    QM_EXPECT_MAIN_THREAD();
    // Refusing comes before beginJob, so a busy store's running job is not disturbed.
    if (!canStartWork()) {
        done({std::nullopt, failure(busyMessage)});
        return;
    }
    const QUuid jobID = beginJob(QString::fromUtf8(planningKey));
    // A job of its own, so a stop reaches the planner and its model request.
    auto job = std::make_shared<ResearchJob>();
    setJob(job);
    // The completion is made here on the main thread and copied into the work below, where the
    // planner uses it for its model requests under this job's id.
    const BlockingCompletion complete = plannerCompletion(std::make_shared<std::optional<Server>>(), jobID, question);
    QPointer<ResearchStore> self(this);
    runDetached<ResearchRequestPlan>(
        [question, sources, hasSavedPassages, complete](std::stop_token token) {
            return ResearchRequestPlanner::plan(question, sources, hasSavedPassages, complete, token);
        },
        job->token(),
        [self, job, jobID, done = std::move(done)](ResearchOutcome<ResearchRequestPlan> planned) {
            // Only finishing the job needs the store. The job is ended and done is called even
            // when the store is gone, so a waiting caller always hears back once planning is over.
            // Both happen before done, which may then start the next piece of work.
            if (self)
                self->finishJob(jobID);
            job->end();
            done(std::move(planned));
        });
}

// Running a statistics count

void ResearchStore::runStatistics(const ResearchRequestPlan& plan, const QUuid& dossierID,
                                  Completion<ResearchStatisticsResult> done)
{
    QM_EXPECT_MAIN_THREAD();
    // A busy store is not a missing collection: it says so.
    if (!canStartWork()) {
        done({std::nullopt, failure(busyMessage)});
        return;
    }
    // Collection and sources are checked before the job begins; a refusal can therefore return at
    // once with no job to finish.
    const auto dossier = std::ranges::find_if(m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (dossier == m_dossiers.end()) {
        done({std::nullopt, failure(dossierNotFoundMessage)});
        return;
    }
    std::vector<ResearchSource> sources;
    for (const QUuid& id : dossier->sourceIDs) {
        const auto source = std::ranges::find_if(m_sources, [&](const ResearchSource& s) { return s.id == id; });
        // One missing source refuses the whole count. Five ids with four loaded sources give an
        // error and not a total over four.
        if (source == m_sources.end()) {
            done({std::nullopt, failure(sourceMissingMessage)});
            return;
        }
        sources.push_back(*source);
    }
    const QUuid jobID = beginJob(QString::fromUtf8(statisticsKey));
    QPointer<ResearchStore> self(this);
    runDetached<ResearchStatisticsResult>(
        [plan, sources](std::stop_token token) {
            ResearchStatisticsResult result = ResearchStatistics::run(plan, sources, token);
            throwIfCancelled(token);
            return result;
        },
        {},
        [self, dossierID, jobID, done = std::move(done)](ResearchOutcome<ResearchStatisticsResult> counted) {
            // Without a store nothing can be saved and no job is left to finish, but the caller
            // still gets the outcome of the count.
            if (!self) {
                done(std::move(counted));
                return;
            }
            if (!counted.succeeded()) {
                self->finishJob(jobID);
                done(std::move(counted));
                return;
            }
            // The job stays open across the save; finishStatistics takes over the duty to finish
            // it and to call done.
            self->finishStatistics(std::move(*counted.value), dossierID, jobID, done);
        });
}

// Stores the result, the counts it brings and a written report in one save, so they appear
// together or not at all. Each way out finishes the job first and then calls done exactly once.
void ResearchStore::finishStatistics(ResearchStatisticsResult result, const QUuid& dossierID, const QUuid& jobID,
                                     Completion<ResearchStatisticsResult> done)
{
    // The collection may have been removed or changed while the count ran, so it is looked up
    // again and the current version is the one extended.
    const auto known = std::ranges::find_if(m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (known == m_dossiers.end()) {
        finishJob(jobID);
        done({std::nullopt, failure(dossierNotFoundMessage)});
        return;
    }
    ResearchDossier copy = *known;
    // The earlier results are kept apart from the extended list, because replaceRepeatedCounts
    // needs to know which term records belong to results older than this one.
    const std::vector<ResearchStatisticsResult> earlier = copy.statistics.value_or(std::vector<ResearchStatisticsResult>{});
    std::vector<ResearchStatisticsResult> statistics = earlier;
    statistics.push_back(result);
    copy.statistics = std::move(statistics);
    // Only a plain count can stand in for stored counts of the same term. A count limited to
    // sections, using other matching or leaving forms out answers a different question, so its
    // terms stay inside the statistics result.
    if (isPlainCount(result.plan))
        replaceRepeatedCounts(copy, result, earlier);
    ResearchAnalysis report;
    // The report takes the id of the result, which ties the text to the numbers it was written
    // from.
    report.id = result.id;
    report.question = copy.topic;
    report.text = ResearchCountReport::countReportText(result);
    report.createdAt = nowSeconds();
    copy.analyses.push_back(report);
    QPointer<ResearchStore> self(this);
    // The result is copied into the callback, because done receives it only after the save. A
    // failed save hands over the error alone, even though the count itself succeeded.
    persistDossier(copy, [self, jobID, result, done = std::move(done)](ResearchDone saved) {
        if (self)
            self->finishJob(jobID);
        if (!saved.succeeded()) {
            done({std::nullopt, saved.error});
            return;
        }
        // The store is needed only for the success report; done gets the saved result either way.
        if (self)
            self->reportSucceeded();
        done({result, nullptr});
    });
}

} // namespace qm
