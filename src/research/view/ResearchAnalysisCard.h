// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchAnalysis.h"
#include "research/ResearchEvidence.h"
#include "research/ResearchRunStatus.h"

#include <QString>
#include <QList>
#include <QUuid>

#include <vector>

namespace qm {

// What one analysis card of the analysis pane draws, worked out from the
// stored analysis and the research's passages in their stored order.
struct ResearchAnalysisCard {
    QUuid id;
    QString title;
    QString createdText;
    bool hasWork = false;
    // The progress block, drawn only with a checkpoint.
    QString statusLabel;
    QString statusSymbol;
    bool canResume = false; // paused or failed: the button and the hint show
    QString batchesLine;
    bool showsProgressBar = false;
    double progressValue = 0;
    double progressTotal = 0;
    QString combiningLine;
    QString lastError;
    // The answer: the notice that nothing is saved yet, or the styled text.
    bool showsNoClaims = false;
    QString answerMarkup;
    // Each passage link of the answer: its number and where it starts in the answer's shown text.
    QList<int> linkNumbers;
    QList<int> linkStarts;

    bool operator==(const ResearchAnalysisCard&) const = default;

    static ResearchAnalysisCard make(const ResearchAnalysis& analysis, const std::vector<ResearchEvidence>& evidence);
    // "Analysis ready" ... "Analysis needs attention".
    static QString statusLabelOf(ResearchRunStatus status);
};

} // namespace qm
