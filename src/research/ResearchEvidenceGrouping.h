// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchEvidence.h"
#include "research/ResearchSource.h"

#include <QUuid>

#include <vector>

namespace qm::ResearchEvidenceGrouping {

// Passages of one source whose ranges overlap or touch, shown together.
struct Group {
    QUuid sourceID;
    qint64 startUTF16Offset = 0;
    qint64 endUTF16Offset = 0;
    std::vector<ResearchEvidence> evidence; // in passage order, never empty

    QUuid id() const { return evidence.front().id; }
    bool operator==(const Group& other) const = default;
};

struct IndexRange {
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const IndexRange& other) const = default;
};

// Source by source in order of first appearance, each source's groups by start.
std::vector<Group> groups(const std::vector<ResearchEvidence>& passages);
// The half-open item range of a page; the page is clamped into the pages that exist.
IndexRange pageRange(qint64 count, qint64 page, qint64 pageSize);
// The sections a range overlaps (a caret position: the sections holding it).
std::vector<ResearchSourceSection> overlappingSections(const ResearchSource& source, qint64 location, qint64 length);

// Steps of `groups`.
void sortPassages(std::vector<ResearchEvidence>& passages);
std::vector<Group> sourceGroups(const QUuid& sourceID, std::vector<ResearchEvidence> passages);

} // namespace qm::ResearchEvidenceGrouping
