// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/store/ResearchCounting.h"

#include "core/Localization.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/repository/ResearchRepository.h"
#include "research/statistics/ResearchCountReport.h"
#include "research/statistics/ResearchMatchingCountResult.h"
#include "research/statistics/ResearchRequestPlanner.h"
#include "research/statistics/ResearchStatistics.h"
#include "research/store/ResearchJob.h"
#include "research/store/ResearchStore.h"
#include "research/store/ResearchTaskReporter.h"
#include "research/store/ResearchUserFailure.h"

#include <QSet>

#include <algorithm>

namespace qm {

namespace {

std::exception_ptr failure(const char* message)
{
    return std::make_exception_ptr(ResearchFailure(QString::fromUtf8(message)));
}

// A plain count: every source, no word forms and nothing left out.
bool isPlainCount(const ResearchRequestPlan& plan)
{
    return (!plan.sections || plan.sections->empty()) && plan.matchingMode == ResearchRequestPlan::MatchingMode::exact
        && plan.excludedForms.isEmpty();
}

// Takes out the stored counts that the new result repeats, except the term
// records of earlier statistics results, and appends the result's terms.
void replaceRepeatedCounts(ResearchDossier& dossier, const ResearchStatisticsResult& result,
                           const std::vector<ResearchStatisticsResult>& earlier)
{
    QSet<QUuid> earlierTermIDs;
    for (const ResearchStatisticsResult& stored : earlier) {
        for (const ResearchCountResult& term : stored.terms)
            earlierTermIDs.insert(term.id);
    }
    std::erase_if(dossier.counts, [&](const ResearchCountResult& count) {
        if (earlierTermIDs.contains(count.id))
            return false;
        return std::ranges::any_of(result.terms, [&](const ResearchCountResult& term) {
            return term.term == count.term && term.caseSensitive == count.caseSensitive && term.counts == count.counts;
        });
    });
    dossier.counts.insert(dossier.counts.end(), result.terms.begin(), result.terms.end());
}

} // namespace

ResearchCounting::ResearchCounting(ResearchStore& store) : ResearchStorePart(store) {}

ResearchCounting::~ResearchCounting() = default;

ResearchTextSearch::Page ResearchCounting::searchSources(const QString& term, const std::vector<ResearchSource>& sources,
                                                     bool caseSensitive, qint64 offset, qint64 pageSize,
                                                     std::stop_token token)
{
    return ResearchTextSearch::search(term, sources, caseSensitive, offset, pageSize, searchContextLength,
                                      std::move(token));
}

// Counting one term

void ResearchCounting::countOccurrences(const QString& term, bool caseSensitive, std::function<void()> done)
{
    QM_EXPECT_MAIN_THREAD();
    QPointer<ResearchCounting> self(this);
    m_store.openChange(
        [self, term, caseSensitive, done] {
            const std::optional<ResearchDossier> dossier = self->m_store.selectedDossier();
            if (!dossier) {
                if (done)
                    done();
                return;
            }
            const std::vector<ResearchSource> sources = self->m_store.selectedSources();
            if (sources.size() < dossier->sourceIDs.size()) {
                self->m_store.setErrorMessage(localizedFromDefaults(ResearchStore::sourceMissingMessage));
                if (done)
                    done();
                return;
            }
            self->m_store.setBusy(true);
            self->m_store.setErrorMessage(std::nullopt);
            auto fail = [self, done](const std::exception_ptr& error) {
                if (!isCancellation(error)) {
                    setResearchFailure(self->m_store, error);
                    self->m_store.reports().reportFailure(error);
                } else {
                    self->m_store.setErrorMessage(std::nullopt);
                }
                self->m_store.setBusy(false);
                if (done)
                    done();
            };
            self->m_store.runDetached<ResearchCountResult>(
                [term, sources, caseSensitive](std::stop_token) {
                    return ResearchEngine::countResult(term, sources, caseSensitive);
                },
                {},
                [self, dossierID = dossier->id, done, fail](ResearchOutcome<ResearchCountResult> counted) {
                    if (!self)
                        return;
                    const auto known = std::ranges::find_if(self->m_store.m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
                    if (!counted.succeeded() || known == self->m_store.m_dossiers.end()) {
                        fail(counted.succeeded() ? std::make_exception_ptr(ResearchFailure(QString::fromUtf8(ResearchStore::dossierNotFoundMessage)))
                                                 : counted.error);
                        return;
                    }
                    ResearchDossier copy = *known;
                    copy.counts.push_back(*counted.value);
                    self->m_store.persistDossier(copy, [self, done, fail](ResearchDone saved) {
                        if (!self)
                            return;
                        if (!saved.succeeded()) {
                            fail(saved.error);
                            return;
                        }
                        self->m_store.reports().reportSucceeded();
                        self->m_store.setBusy(false);
                        if (done)
                            done();
                    });
                });
        },
        [done](bool) {
            if (done)
                done();
        });
}

// The exact-count run

void ResearchCounting::startExactCount(const ResearchDossier& dossier, const QString& term)
{
    QM_EXPECT_MAIN_THREAD();
    std::vector<ResearchSource> sources = m_store.selectedSources();
    const QUuid jobID = m_store.beginJob(QString::fromUtf8(countingTopicKey));
    auto job = std::make_shared<ResearchJob>();
    m_store.setJob(job);
    QPointer<ResearchCounting> self(this);
    postToMainThread([self, job, jobID, dossier, term, sources = std::move(sources)]() mutable {
        if (!self) {
            job->end();
            return;
        }
        self->runExactCount(jobID, dossier, term, std::move(sources), job->token());
    });
}

void ResearchCounting::runExactCount(const QUuid& jobID, const ResearchDossier& dossier, const QString& term,
                                  std::vector<ResearchSource> sources, std::stop_token token)
{
    if (token.stop_requested()) {
        endExactCount(jobID, std::make_exception_ptr(CancellationError()), token);
        return;
    }
    if (sources.size() != dossier.sourceIDs.size()) {
        endExactCount(jobID, std::make_exception_ptr(ResearchFailure(QString::fromUtf8(ResearchStore::sourceMissingMessage))), token);
        return;
    }
    // The count on screen already answers the topic.
    if (matchingCountResult(dossier)) {
        endExactCount(jobID, nullptr, token);
        return;
    }
    QPointer<ResearchCounting> self(this);
    m_store.runDetached<ResearchCountResult>(
        [term, sources = std::move(sources)](std::stop_token) { return ResearchEngine::countResult(term, sources, false); },
        token,
        [self, jobID, dossier, token](ResearchOutcome<ResearchCountResult> counted) {
            if (!self)
                return;
            if (!counted.succeeded() || token.stop_requested()) {
                self->endExactCount(jobID, counted.succeeded() ? std::make_exception_ptr(CancellationError()) : counted.error,
                                    token);
                return;
            }
            ResearchDossier copy = dossier;
            copy.counts.push_back(*counted.value);
            self->m_store.updateProgress(QString::fromUtf8(savingCountKey), jobID);
            self->m_store.persistDossier(copy, [self, jobID, token](ResearchDone saved) {
                if (!self)
                    return;
                if (saved.succeeded())
                    self->m_store.reports().reportSucceeded();
                self->endExactCount(jobID, saved.error, token);
            });
        });
}

void ResearchCounting::endExactCount(const QUuid& jobID, const std::exception_ptr& error, std::stop_token token)
{
    if (error && !isCancellation(error) && !token.stop_requested()) {
        setResearchFailure(m_store, error);
        m_store.reports().reportFailure(error);
    }
    const std::shared_ptr<ResearchJob> job = m_store.m_activeJobID == jobID ? m_store.m_job : nullptr;
    m_store.finishJob(jobID);
    if (job)
        job->end();
}

// Running a statistics count

void ResearchCounting::runStatistics(const ResearchRequestPlan& plan, const QUuid& dossierID,
                                  Completion<ResearchStatisticsResult> done)
{
    QM_EXPECT_MAIN_THREAD();
    // A busy store is not a missing collection: it says so.
    if (!m_store.canStartWork()) {
        done({std::nullopt, failure(ResearchStore::busyMessage)});
        return;
    }
    const auto dossier = std::ranges::find_if(m_store.m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (dossier == m_store.m_dossiers.end()) {
        done({std::nullopt, failure(ResearchStore::dossierNotFoundMessage)});
        return;
    }
    std::vector<ResearchSource> sources;
    for (const QUuid& id : dossier->sourceIDs) {
        const auto source = std::ranges::find_if(m_store.m_sources, [&](const ResearchSource& s) { return s.id == id; });
        if (source == m_store.m_sources.end()) {
            done({std::nullopt, failure(ResearchStore::sourceMissingMessage)});
            return;
        }
        sources.push_back(*source);
    }
    const QUuid jobID = m_store.beginJob(QString::fromUtf8(statisticsKey));
    QPointer<ResearchCounting> self(this);
    m_store.runDetached<ResearchStatisticsResult>(
        [plan, sources](std::stop_token token) {
            ResearchStatisticsResult result = ResearchStatistics::run(plan, sources, token);
            throwIfCancelled(token);
            return result;
        },
        {},
        [self, dossierID, jobID, done = std::move(done)](ResearchOutcome<ResearchStatisticsResult> counted) {
            if (!self) {
                done(std::move(counted));
                return;
            }
            if (!counted.succeeded()) {
                self->m_store.finishJob(jobID);
                done(std::move(counted));
                return;
            }
            self->finishStatistics(std::move(*counted.value), dossierID, jobID, done);
        });
}

void ResearchCounting::finishStatistics(ResearchStatisticsResult result, const QUuid& dossierID, const QUuid& jobID,
                                     Completion<ResearchStatisticsResult> done)
{
    const auto known = std::ranges::find_if(m_store.m_dossiers, [&](const ResearchDossier& d) { return d.id == dossierID; });
    if (known == m_store.m_dossiers.end()) {
        m_store.finishJob(jobID);
        done({std::nullopt, failure(ResearchStore::dossierNotFoundMessage)});
        return;
    }
    ResearchDossier copy = *known;
    const std::vector<ResearchStatisticsResult> earlier = copy.statistics.value_or(std::vector<ResearchStatisticsResult>{});
    std::vector<ResearchStatisticsResult> statistics = earlier;
    statistics.push_back(result);
    copy.statistics = std::move(statistics);
    if (isPlainCount(result.plan))
        replaceRepeatedCounts(copy, result, earlier);
    ResearchAnalysis report;
    report.id = result.id;
    report.question = copy.topic;
    report.text = ResearchCountReport::countReportText(result);
    report.createdAt = m_store.nowSeconds();
    copy.analyses.push_back(report);
    QPointer<ResearchCounting> self(this);
    m_store.persistDossier(copy, [self, jobID, result, done = std::move(done)](ResearchDone saved) {
        if (self)
            self->m_store.finishJob(jobID);
        if (!saved.succeeded()) {
            done({std::nullopt, saved.error});
            return;
        }
        if (self)
            self->m_store.reports().reportSucceeded();
        done({result, nullptr});
    });
}

} // namespace qm
