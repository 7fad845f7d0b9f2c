// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchBibliography.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace qm {

// One source as the analysis prompts present it, copied when an analysis starts.
struct ResearchAnalysisSourceContext {
    QUuid sourceID;
    QString displayName;
    ResearchBibliography bibliography;

    QJsonObject toJson() const;
    static ResearchAnalysisSourceContext fromJson(const QJsonObject& object);
    bool operator==(const ResearchAnalysisSourceContext& other) const;
};

} // namespace qm
