// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchRequestPlan.h"
#include "research/ResearchSource.h"
#include "research/ResearchStatisticsResult.h"
#include "research/statistics/ResearchStatisticsFailure.h"

#include <QSet>
#include <QString>

#include <stop_token>
#include <vector>

namespace qm::ResearchStatistics {

// Exact counting of words and phrases over research sources, without the
// language model: the same plan over the same sources always gives the same
// scopes, counts, totals and forms. Every function reads only its arguments,
// so any thread may run it; long passes poll `stop`.

// Apostrophes and hyphens that may stand inside a word.
inline constexpr char32_t wordJoiners[] = {U'\u0027', U'\u2019', U'\u02BC', U'\u002D', U'\u2010', U'\u2011'};

// A run of text in UTF-16 code units.
struct Range {
    qint64 location = 0;
    qint64 length = 0;
    qint64 end() const { return location + length; }
    bool operator==(const Range& other) const = default;
};

// A source as it will be counted: its scope and the ranges of its text that
// are in scope, sorted, disjoint and not touching.
struct ResolvedSource {
    const ResearchSource* source = nullptr;
    ResearchStatisticsResult::SourceScope scope;
    std::vector<Range> ranges;
};

// Sorted by location; ranges that overlap or touch become one.
std::vector<Range> mergeRanges(std::vector<Range> ranges);
// The sources in counting order; the pointers point into `sources`.
std::vector<ResolvedSource> resolve(const ResearchRequestPlan& plan, const std::vector<ResearchSource>& sources,
                                    std::stop_token stop = {});
ResearchStatisticsResult run(const ResearchRequestPlan& plan, const std::vector<ResearchSource>& sources,
                             std::stop_token stop = {});
// Whether the stored result still describes what `run` would count now.
bool isCurrent(const ResearchStatisticsResult& stored, const ResearchRequestPlan& plan,
               const std::vector<ResearchSource>& sources, std::stop_token stop = {});

// The word rules.
bool isJoinerScalar(char32_t scalar);
bool isMarkScalar(char32_t scalar);
bool isWordCoreScalar(char32_t scalar);
bool isSingleWordForm(const QString& form);
// Whether [location, location + length) lies inside one selected range; the
// cursor only moves forward while one pass goes through the text.
bool isInSelectedRanges(qint64 location, qint64 length, const std::vector<Range>& ranges, std::size_t& cursor);
// `excludedKeys` hold NFC texts, lower-cased when the count ignores case.
qint64 totalWordCount(const QString& text, const std::vector<Range>& ranges, const QSet<QString>& excludedKeys,
                      bool caseSensitive, std::stop_token stop = {});

} // namespace qm::ResearchStatistics
