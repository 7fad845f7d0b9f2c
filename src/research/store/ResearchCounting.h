// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/store/ResearchStorePart.h"

namespace qm {

// Exact counting for research: one term over the selected collection, the
// exact-count run of a count topic, a planned statistics run, and find in
// sources. Owned by the store; main thread unless a member says otherwise.
class ResearchCounting : public ResearchStorePart {
public:
    explicit ResearchCounting(ResearchStore& store);
    ~ResearchCounting() override;

    static constexpr auto countingTopicKey = "Counting exact occurrences\u2026";
    static constexpr auto statisticsKey = "Counting across the selected text\u2026";
    // Runs a planned count over the collection's sources as a job and keeps
    // the result with its report.
    void runStatistics(const ResearchRequestPlan& plan, const QUuid& dossierID,
                       Completion<ResearchStatisticsResult> done);
    // Counts one term over the selected collection's sources and keeps the count.
    void countOccurrences(const QString& term, bool caseSensitive, std::function<void()> done = {});
    // The exact-count run of a collection whose topic asks for a count: a job
    // that appends one case-insensitive count unless one already answers it.
    static constexpr auto savingCountKey = "Saving exact count\u2026";
    void startExactCount(const ResearchDossier& dossier, const QString& term);
    // One page of find in sources, hits with 180 characters of context on
    // each side; fails with ResearchTextSearch::SearchError for a negative
    // offset or an empty page. Touches no store state: any thread, through
    // the store's `runDetached` from its callers.
    static constexpr qint64 searchContextLength = 180;
    static ResearchTextSearch::Page searchSources(const QString& term, const std::vector<ResearchSource>& sources,
                                                  bool caseSensitive, qint64 offset, qint64 pageSize,
                                                  std::stop_token token = {});

private:
    void runExactCount(const QUuid& jobID, const ResearchDossier& dossier, const QString& term,
                       std::vector<ResearchSource> sources, std::stop_token token);
    void endExactCount(const QUuid& jobID, const std::exception_ptr& error, std::stop_token token);
    void finishStatistics(ResearchStatisticsResult result, const QUuid& dossierID, const QUuid& jobID,
                          Completion<ResearchStatisticsResult> done);
};

} // namespace qm
