// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchStatistics.h"

#include "base/CancellationError.h"

#include <QHash>

#include <algorithm>
#include <set>

namespace qm::ResearchStatistics {

namespace {

using Failure = ResearchStatistics::Failure;

// The first copy of each source; a later copy must be the same text.
std::vector<const ResearchSource*> distinctSources(const std::vector<ResearchSource>& sources, std::stop_token stop)
{
    // The vector keeps the order of first appearance, which the hash would lose. Both hold
    // pointers into `sources`.
    std::vector<const ResearchSource*> kept;
    QHash<QUuid, const ResearchSource*> byID;
    for (const ResearchSource& source : sources) {
        throwIfCancelled(stop);
        const ResearchSource* first = byID.value(source.id, nullptr);
        // Comparing digests first settles most conflicts cheaply, but equal digests do not replace
        // comparing text and sections. Copies that differ only in display name are accepted, and
        // the first name is used.
        if (!first) {
            byID.insert(source.id, &source);
            kept.push_back(&source);
        } else if (first->digest != source.digest || first->text != source.text
                   || first->sections != source.sections) {
            throw Failure(Failure::Case::conflictingSource, source.id);
        }
    }
    return kept;
}

bool contains(const std::vector<const ResearchSource*>& sources, const QUuid& id)
{
    return std::any_of(sources.begin(), sources.end(), [&](const ResearchSource* s) { return s->id == id; });
}

std::vector<const ResearchSource*> selectedSources(std::vector<const ResearchSource*> kept,
                                                   const ResearchRequestPlan& plan)
{
    // Null and empty both mean every source.
    if (!plan.sourceIDs || plan.sourceIDs->empty())
        return kept;
    // Ids are checked before anything is removed, so an unknown one raises an error and does not
    // just shrink the selection.
    for (const QUuid& id : *plan.sourceIDs) {
        if (!contains(kept, id))
            throw Failure(Failure::Case::missingSource, id);
    }
    // Erasing in place keeps the order of the sources, not that of the plan: sources A, B, C with
    // ids C, A give A, C.
    std::erase_if(kept, [&](const ResearchSource* source) {
        return std::find(plan.sourceIDs->begin(), plan.sourceIDs->end(), source->id) == plan.sourceIDs->end();
    });
    return kept;
}

QHash<QUuid, std::set<qint64>> selectedSections(const std::vector<const ResearchSource*>& kept,
                                                const std::vector<ResearchRequestPlan::Section>& sections,
                                                std::stop_token stop)
{
    // A null list never gets this far and means whole texts; a list that is present but empty is
    // refused.
    if (sections.empty())
        throw Failure(Failure::Case::invalidPlan);
    QHash<QUuid, std::set<qint64>> out;
    for (const ResearchRequestPlan::Section& section : sections) {
        throwIfCancelled(stop);
        const auto source = std::find_if(kept.begin(), kept.end(),
                                         [&](const ResearchSource* s) { return s->id == section.sourceID; });
        // `kept` is already narrowed to the selected sources, so a section of a supplied but
        // unselected source also ends here.
        if (source == kept.end())
            throw Failure(Failure::Case::missingSource, section.sourceID);
        if (section.sectionIndex < 0 || section.sectionIndex >= qint64((*source)->sections.size()))
            throw Failure(Failure::Case::invalidSection, section.sourceID, section.sectionIndex);
        // The set sorts the indices and drops repeats: 3, 1, 3 become 1, 3.
        out[section.sourceID].insert(section.sectionIndex);
    }
    return out;
}

// A boundary between the two halves of a surrogate pair cuts a character.
bool splitsPair(const QString& text, qint64 offset)
{
    // In a text of one letter and one emoji, offset 2 of the 3 code units cuts the emoji, while 1
    // does not. The start and end of the text never cut, and testing for them first keeps both
    // at() calls in bounds.
    return offset > 0 && offset < text.size() && text.at(offset - 1).isHighSurrogate()
           && text.at(offset).isLowSurrogate();
}

// Needs `resolved.scope.sections` to hold a list already. Offsets outside the text, in reverse
// order or inside a character raise invalidSection.
void addSection(ResolvedSource& resolved, qint64 index, std::vector<Range>& ranges)
{
    const ResearchSource& source = *resolved.source;
    const ResearchSourceSection& section = source.sections[std::size_t(index)];
    const qint64 start = section.startUTF16Offset;
    const qint64 end = section.endUTF16Offset;
    if (start < 0 || end < start || end > source.text.size() || splitsPair(source.text, start)
        || splitsPair(source.text, end))
        throw Failure(Failure::Case::invalidSection, source.id, index);
    resolved.scope.sections->push_back({index, section.title, start, end, section.page});
    // An empty section stays in the scope, so the result still names it, but adds no range to
    // count in.
    if (start < end)
        ranges.push_back({start, end - start});
}

} // namespace

std::vector<Range> mergeRanges(std::vector<Range> ranges)
{
    // Once sorted by start, a range can only join the last one written, so one pass is enough.
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.location < b.location; });
    std::vector<Range> out;
    for (const Range& range : ranges) {
        if (!out.empty() && range.location <= out.back().end()) {
            // The maximum matters when a range lies inside its predecessor: {0,10} and {2,3} stay
            // {0,10}. Touching ranges join as well: {0,5} and {5,3} give {0,8}.
            const qint64 end = std::max(out.back().end(), range.end());
            out.back().length = end - out.back().location;
        } else {
            out.push_back(range);
        }
    }
    return out;
}

std::vector<ResolvedSource> resolve(const ResearchRequestPlan& plan, const std::vector<ResearchSource>& sources,
                                    std::stop_token stop)
{
    throwIfCancelled(stop);
    if (sources.empty())
        throw Failure(Failure::Case::noSources);
    // Conflicting copies are looked for before the selection applies, so they fail the call even
    // if the plan leaves that source out.
    const std::vector<const ResearchSource*> kept = selectedSources(distinctSources(sources, stop), plan);
    const std::optional<QHash<QUuid, std::set<qint64>>> sections =
        plan.sections ? std::optional(selectedSections(kept, *plan.sections, stop)) : std::nullopt;

    std::vector<ResolvedSource> out;
    for (const ResearchSource* source : kept) {
        throwIfCancelled(stop);
        ResolvedSource resolved{source, {source->id, source->displayName, source->digest, source->text.size(), {}}, {}};
        if (!sections) {
            // Without chosen sections the whole text is one range, and the scope's section list
            // stays unset.
            resolved.ranges.push_back({0, source->text.size()});
            out.push_back(std::move(resolved));
            continue;
        }
        const auto chosen = sections->constFind(source->id);
        if (chosen == sections->constEnd())
            continue; // sections were chosen elsewhere only
        // Must come before addSection, which appends to this list.
        resolved.scope.sections.emplace();
        std::vector<Range> ranges;
        for (const qint64 index : *chosen) {
            throwIfCancelled(stop);
            addSection(resolved, index, ranges);
        }
        resolved.ranges = mergeRanges(std::move(ranges));
        out.push_back(std::move(resolved));
    }
    return out;
}

// Compares scopes only, since these hold the digest, length and sections that the ranges follow
// from. No text is counted again.
bool isCurrent(const ResearchStatisticsResult& stored, const ResearchRequestPlan& plan,
               const std::vector<ResearchSource>& sources, std::stop_token stop)
{
    // The version has to equal the one that `run` writes, or every stored result would look
    // outdated.
    if (stored.algorithmVersion != 1 || !(stored.plan == plan))
        return false;
    // This can throw, for instance when a source is gone or cancellation is requested; such cases
    // do not come back as false.
    const std::vector<ResolvedSource> now = resolve(plan, sources, stop);
    if (now.size() != stored.sources.size())
        return false;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (!(now[i].scope == stored.sources[i]))
            return false;
    }
    return true;
}

} // namespace qm::ResearchStatistics
