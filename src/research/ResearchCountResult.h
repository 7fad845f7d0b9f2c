// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <vector>

namespace qm {

// The number of matches of one term in one source (or its number of words,
// in a statistics result's total word counts).
struct ResearchSourceCount {
    QUuid sourceID;
    qint64 count = 0;

    QJsonObject toJson() const;
    static ResearchSourceCount fromJson(const QJsonObject& object);
    bool operator==(const ResearchSourceCount& other) const = default;
};

// An exact count of one trimmed term, one entry per counted source in order.
struct ResearchCountResult {
    QUuid id;
    QString term;
    bool caseSensitive = false;
    std::vector<ResearchSourceCount> counts;
    double createdAt = 0;

    QJsonObject toJson() const;
    static ResearchCountResult fromJson(const QJsonObject& object);
    bool operator==(const ResearchCountResult& other) const;
};

size_t qHash(const ResearchCountResult& result, size_t seed = 0);

} // namespace qm
