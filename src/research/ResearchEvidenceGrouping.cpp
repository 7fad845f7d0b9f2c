// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchEvidenceGrouping.h"

#include "research/ResearchCoding.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace qm::ResearchEvidenceGrouping {

void sortPassages(std::vector<ResearchEvidence>& passages)
{
    std::stable_sort(passages.begin(), passages.end(), [](const ResearchEvidence& a, const ResearchEvidence& b) {
        if (a.startUTF16Offset != b.startUTF16Offset)
            return a.startUTF16Offset < b.startUTF16Offset;
        if (a.endUTF16Offset != b.endUTF16Offset)
            return a.endUTF16Offset < b.endUTF16Offset;
        return researchcoding::uuidText(a.id) < researchcoding::uuidText(b.id);
    });
}

std::vector<Group> sourceGroups(const QUuid& sourceID, std::vector<ResearchEvidence> passages)
{
    sortPassages(passages);
    std::vector<Group> out;
    for (ResearchEvidence& passage : passages) {
        if (!out.empty() && out.back().endUTF16Offset >= passage.startUTF16Offset) {
            Group& current = out.back();
            current.endUTF16Offset = std::max(current.endUTF16Offset, passage.endUTF16Offset);
            current.evidence.push_back(std::move(passage));
            continue;
        }
        const qint64 start = passage.startUTF16Offset;
        const qint64 end = passage.endUTF16Offset;
        out.push_back({sourceID, start, end, {std::move(passage)}});
    }
    return out;
}

std::vector<Group> groups(const std::vector<ResearchEvidence>& passages)
{
    std::vector<QUuid> order;
    QHash<QUuid, std::vector<ResearchEvidence>> bySource;
    for (const ResearchEvidence& passage : passages) {
        auto it = bySource.find(passage.sourceID);
        if (it == bySource.end()) {
            order.push_back(passage.sourceID);
            it = bySource.insert(passage.sourceID, {});
        }
        it->push_back(passage);
    }
    std::vector<Group> out;
    for (const QUuid& sourceID : order) {
        std::vector<Group> ofSource = sourceGroups(sourceID, bySource.take(sourceID));
        std::move(ofSource.begin(), ofSource.end(), std::back_inserter(out));
    }
    return out;
}

IndexRange pageRange(qint64 count, qint64 page, qint64 pageSize)
{
    if (count <= 0)
        return {0, 0};
    const qint64 size = std::max<qint64>(pageSize, 1);
    const qint64 lastPage = (count - 1) / size;
    const qint64 start = std::clamp<qint64>(page, 0, lastPage) * size;
    return {start, start + std::min(size, count - start)};
}

std::vector<ResearchSourceSection> overlappingSections(const ResearchSource& source, qint64 location, qint64 length)
{
    std::vector<ResearchSourceSection> out;
    const qint64 textLength = source.text.size();
    if (location < 0 || length < 0 || location == std::numeric_limits<qint64>::max() || location > textLength
        || length > textLength - location)
        return out;
    for (const ResearchSourceSection& section : source.sections) {
        const bool matches = length > 0
                                 ? section.startUTF16Offset < location + length && location < section.endUTF16Offset
                                 : section.startUTF16Offset <= location && location < section.endUTF16Offset;
        if (matches)
            out.push_back(section);
    }
    return out;
}

} // namespace qm::ResearchEvidenceGrouping
