// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchAnalysis.h"
#include "research/ResearchCountResult.h"
#include "research/ResearchEvidence.h"
#include "research/ResearchRunStatus.h"
#include "research/ResearchStatisticsResult.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// One research collection: a topic, its sources by identifier, the state of
// its passage scan, the verified passages and what was computed over them.
struct ResearchDossier {
    QUuid id;
    QString title;
    QString topic;
    std::vector<QUuid> sourceIDs;
    double createdAt = 0;
    double updatedAt = 0;
    ResearchRunStatus status = ResearchRunStatus::ready;
    QStringList processedChunkIDs;
    qint64 totalChunks = 0;
    std::vector<ResearchEvidence> evidence;
    std::optional<std::vector<QUuid>> deletedEvidenceIDs;
    std::vector<ResearchCountResult> counts;
    std::optional<std::vector<ResearchStatisticsResult>> statistics;
    std::vector<ResearchAnalysis> analyses;
    std::optional<QString> lastError;
    std::optional<QString> modelLabel;
    std::optional<QString> modelRevision;
    qint64 chunkingVersion = 1;
    qint64 extractionVersion = 2;

    QJsonObject toJson() const;
    // Every non-optional key is required: there are no defaults, not even for
    // the two processing versions.
    static ResearchDossier fromJson(const QJsonObject& object);
    bool operator==(const ResearchDossier& other) const;
};

size_t qHash(const ResearchDossier& dossier, size_t seed = 0);

} // namespace qm
