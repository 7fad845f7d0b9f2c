// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace qm::test {

// One speaker's turn, in seconds.
struct SpeakerTurn {
    int speaker = 0;
    double start = 0;
    double end = 0;
};

// The diarization error of a hypothesis against a reference, in seconds of
// speaker time: a moment with two reference speakers counts twice.
struct DiarizationErrors {
    double reference = 0;  // speaker time of the reference, collars left out
    double missed = 0;     // reference speakers beyond the hypothesis's count
    double falseAlarm = 0; // hypothesis speakers beyond the reference's count
    double confusion = 0;  // speakers counted on both sides but not mapped to each other

    // The error over the reference's time; with no reference time, 1 when the
    // hypothesis says anything and 0 when it says nothing.
    double rate() const
    {
        const double errors = missed + falseAlarm + confusion;
        if (reference <= 0)
            return errors > 0 ? 1.0 : 0.0;
        return errors / reference;
    }
};

namespace detail {

// The most speaker time that a one-to-one mapping of reference speakers to
// hypothesis speakers can make agree: overlap[r][h] is the time both speak.
// Dynamic programming over the subsets of the smaller side.
inline double bestMappedTime(std::vector<std::vector<double>> overlap)
{
    if (overlap.empty() || overlap.front().empty())
        return 0;
    if (overlap.size() < overlap.front().size()) {
        std::vector<std::vector<double>> turned(overlap.front().size(), std::vector<double>(overlap.size()));
        for (std::size_t r = 0; r < overlap.size(); ++r)
            for (std::size_t h = 0; h < overlap[r].size(); ++h)
                turned[h][r] = overlap[r][h];
        overlap = std::move(turned);
    }
    // Rows are the larger side; subsets are of columns.
    const std::size_t columns = overlap.front().size();
    const std::size_t subsets = std::size_t(1) << columns;
    constexpr double unreachable = -std::numeric_limits<double>::infinity();
    std::vector<double> best(subsets, unreachable);
    best[0] = 0;
    for (const std::vector<double>& row : overlap) {
        std::vector<double> next = best; // this row mapped to nobody
        for (std::size_t used = 0; used < subsets; ++used) {
            if (best[used] == unreachable)
                continue;
            for (std::size_t c = 0; c < columns; ++c) {
                const std::size_t bit = std::size_t(1) << c;
                if (!(used & bit))
                    next[used | bit] = std::max(next[used | bit], best[used] + row[c]);
            }
        }
        best = std::move(next);
    }
    return *std::max_element(best.begin(), best.end());
}

} // namespace detail

// Missed speech, false alarm and speaker confusion of `hypothesis` over the
// time of `reference`, as the NIST scoring does it: the `collar` seconds on
// either side of every reference turn's start and end are not scored, and
// hypothesis speakers are mapped one to one onto reference speakers so that
// they agree for the longest time. Overlapping turns of one speaker count as
// one.
inline DiarizationErrors diarizationErrors(const std::vector<SpeakerTurn>& reference,
                                           const std::vector<SpeakerTurn>& hypothesis, double collar = 0.25)
{
    std::set<double> cuts;
    std::vector<std::pair<double, double>> unscored;
    for (const SpeakerTurn& turn : reference) {
        for (const double boundary : {turn.start, turn.end}) {
            unscored.push_back({boundary - collar, boundary + collar});
            cuts.insert(boundary - collar);
            cuts.insert(boundary + collar);
        }
    }
    for (const auto* turns : {&reference, &hypothesis}) {
        for (const SpeakerTurn& turn : *turns) {
            cuts.insert(turn.start);
            cuts.insert(turn.end);
        }
    }
    std::map<int, std::size_t> referenceIndex;
    std::map<int, std::size_t> hypothesisIndex;
    for (const SpeakerTurn& turn : reference)
        referenceIndex.try_emplace(turn.speaker, referenceIndex.size());
    for (const SpeakerTurn& turn : hypothesis)
        hypothesisIndex.try_emplace(turn.speaker, hypothesisIndex.size());
    std::vector<std::vector<double>> together(referenceIndex.size(), std::vector<double>(hypothesisIndex.size(), 0.0));

    const auto speaking = [](const std::vector<SpeakerTurn>& turns, const std::map<int, std::size_t>& index,
                             double moment) {
        std::set<std::size_t> speakers;
        for (const SpeakerTurn& turn : turns) {
            if (turn.start <= moment && moment < turn.end)
                speakers.insert(index.at(turn.speaker));
        }
        return speakers;
    };
    DiarizationErrors errors;
    double counted = 0; // time both sides have a speaker for, min(|R|, |H|) each moment
    for (auto cut = cuts.begin(); cut != cuts.end() && std::next(cut) != cuts.end(); ++cut) {
        const double from = *cut;
        const double to = *std::next(cut);
        const double middle = (from + to) / 2;
        const bool inCollar = std::any_of(unscored.begin(), unscored.end(), [&](const auto& range) {
            return range.first <= middle && middle < range.second;
        });
        if (to <= from || inCollar)
            continue;
        const double length = to - from;
        const std::set<std::size_t> said = speaking(reference, referenceIndex, middle);
        const std::set<std::size_t> heard = speaking(hypothesis, hypothesisIndex, middle);
        errors.reference += length * double(said.size());
        errors.missed += length * double(said.size() > heard.size() ? said.size() - heard.size() : 0);
        errors.falseAlarm += length * double(heard.size() > said.size() ? heard.size() - said.size() : 0);
        counted += length * double(std::min(said.size(), heard.size()));
        for (const std::size_t r : said)
            for (const std::size_t h : heard)
                together[r][h] += length;
    }
    errors.confusion = std::max(0.0, counted - detail::bestMappedTime(together));
    return errors;
}

} // namespace qm::test
