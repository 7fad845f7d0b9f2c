// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchAnalysisWork.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// A staged analysis: the question, the answer text with its passage markers
// (empty until produced) and, while it can resume, its checkpoint.
struct ResearchAnalysis {
    QUuid id;
    QString question;
    QString text;
    double createdAt = 0;
    std::optional<ResearchAnalysisWork> work;

    QJsonObject toJson() const;
    static ResearchAnalysis fromJson(const QJsonObject& object);
    bool operator==(const ResearchAnalysis& other) const;
};

size_t qHash(const ResearchAnalysis& analysis, size_t seed = 0);

} // namespace qm
