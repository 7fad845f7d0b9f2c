// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchAnalysisSourceContext.h"
#include "research/ResearchEvidence.h"
#include "research/ResearchRunStatus.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

// The resumable checkpoint of a staged analysis: the passages and sources as
// they were when it started, and the texts of each stage so far.
struct ResearchAnalysisWork {
    qint64 algorithmVersion = 2;
    ResearchRunStatus status = ResearchRunStatus::running;
    QString modelLabel;
    std::optional<QString> modelRevision;
    std::vector<ResearchEvidence> evidence;
    std::vector<ResearchAnalysisSourceContext> sourceContexts;
    qint64 scanProcessed = 0;
    qint64 scanTotal = 0;
    qint64 batchCount = 0;
    QStringList parts;
    QStringList reductionInput;
    QStringList reductionOutput;
    qint64 reductionRound = 0;
    std::optional<QString> summary;
    std::optional<QString> lastError;

    QJsonObject toJson() const;
    // A missing algorithmVersion reads as 1, the version before it was written.
    static ResearchAnalysisWork fromJson(const QJsonObject& object);
    bool operator==(const ResearchAnalysisWork& other) const;
};

} // namespace qm
