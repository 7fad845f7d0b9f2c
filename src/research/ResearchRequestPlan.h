// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// What a research request asks for: the record that statistics results keep.
// Only its JSON form is here; the planner's validation belongs to the planner.
struct ResearchRequestPlan {
    enum class Operation { count, collect, answer, analyze, clarify };
    enum class MatchingMode { exact, wordForms, customForms };

    struct Section {
        QUuid sourceID;
        qint64 sectionIndex = 0;
        bool operator==(const Section& other) const = default;
    };

    struct TermForms {
        QString term;
        QStringList forms;
        bool operator==(const TermForms& other) const;
    };

    Operation operation = Operation::count;
    QStringList terms;
    bool includeTotalWords = false;
    bool caseSensitive = false;
    MatchingMode matchingMode = MatchingMode::exact;
    std::vector<TermForms> termForms;
    QStringList excludedForms;
    std::optional<std::vector<QUuid>> sourceIDs;
    std::optional<std::vector<Section>> sections;
    bool analyzeAfterCount = false;
    std::optional<QString> clarification;
    std::optional<QString> resolvedQuestion;

    QJsonObject toJson() const;
    // Only `operation` is required; every other key may be missing or null and
    // then takes its default.
    static ResearchRequestPlan fromJson(const QJsonObject& object);
    bool operator==(const ResearchRequestPlan& other) const;
};

} // namespace qm
