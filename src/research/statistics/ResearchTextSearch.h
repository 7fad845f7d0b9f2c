// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchCountResult.h"
#include "research/ResearchSource.h"
#include "research/statistics/ResearchTextSearchError.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <stop_token>
#include <vector>

namespace qm::ResearchTextSearch {

// Find in sources: every whole-word occurrence of a literal word or phrase is
// counted, and only the hits of the requested page are built with their
// context and section labels. Reads only its arguments; any thread.

struct Match {
    QString id; // "<source id>:<start>:<end>"
    QUuid sourceID;
    QString sourceName;
    QString quote;
    qint64 startUTF16Offset = 0;
    qint64 endUTF16Offset = 0;
    QString contextBefore;
    QString contextAfter;
    std::optional<QString> sectionLabel;

    bool operator==(const Match& other) const = default;
};

struct Page {
    QString term;
    bool caseSensitive = false;
    qint64 totalCount = 0;
    std::vector<ResearchSourceCount> counts;
    std::vector<Match> matches;
    qint64 offset = 0;
};

// Throws SearchError before anything else, then the research engine's
// empty-term failure, or CancellationError.
Page search(const QString& term, const std::vector<ResearchSource>& sources, bool caseSensitive, qint64 offset,
            qint64 pageSize, qint64 contextLength, std::stop_token stop = {});

} // namespace qm::ResearchTextSearch
