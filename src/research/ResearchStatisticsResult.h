// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchCountResult.h"
#include "research/ResearchRequestPlan.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// The result of a planned statistics run that a collection keeps. The run
// itself belongs to the statistics; here are the record and its JSON form.
struct ResearchStatisticsResult {
    struct SectionScope {
        qint64 sectionIndex = 0;
        QString title;
        qint64 startUTF16Offset = 0;
        qint64 endUTF16Offset = 0;
        std::optional<qint64> page;

        QJsonObject toJson() const;
        static SectionScope fromJson(const QJsonObject& object);
        bool operator==(const SectionScope& other) const;
    };

    struct SourceScope {
        QUuid sourceID;
        QString displayName;
        QString sourceDigest;
        qint64 textUTF16Length = 0;
        std::optional<std::vector<SectionScope>> sections;

        QJsonObject toJson() const;
        static SourceScope fromJson(const QJsonObject& object);
        bool operator==(const SourceScope& other) const;
    };

    struct SurfaceForm {
        QString form;
        qint64 count = 0;

        QJsonObject toJson() const;
        static SurfaceForm fromJson(const QJsonObject& object);
        bool operator==(const SurfaceForm& other) const;
    };

    struct MatchedForms {
        QString term;
        std::vector<SurfaceForm> forms;

        QJsonObject toJson() const;
        static MatchedForms fromJson(const QJsonObject& object);
        bool operator==(const MatchedForms& other) const;
    };

    QUuid id;
    double createdAt = 0;
    qint64 algorithmVersion = 1;
    ResearchRequestPlan plan;
    std::vector<SourceScope> sources;
    std::vector<ResearchCountResult> terms;
    std::optional<std::vector<ResearchSourceCount>> totalWordCounts;
    std::optional<std::vector<MatchedForms>> matchedForms;

    // The sum of the per-source totals; none when total words were not counted.
    std::optional<qint64> totalWords() const;

    QJsonObject toJson() const;
    static ResearchStatisticsResult fromJson(const QJsonObject& object);
    bool operator==(const ResearchStatisticsResult& other) const;
};

} // namespace qm
