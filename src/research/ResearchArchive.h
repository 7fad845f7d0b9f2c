// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchDossier.h"
#include "research/ResearchFailure.h"
#include "research/ResearchRequestPlan.h"
#include "research/ResearchSource.h"
#include "research/ResearchStatisticsResult.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <stop_token>
#include <vector>

namespace qm {

// One exported research collection with the full text snapshots of its
// sources. Loading refuses the whole file at the first thing that the carried
// texts do not give again: nothing is repaired, nothing is partly imported.
struct ResearchArchive {
    static constexpr qint64 maximumBytes = 268435456; // 256 MiB, for reading and writing
    static constexpr qint64 currentSchemaVersion = 2;

    static constexpr const char* tooLargeMessage = "Research archive exceeds the 256 MB import limit.";
    static constexpr const char* structureMessage = "The research archive has an invalid or unsupported structure.";
    static constexpr const char* quotationMessage =
        "A saved quotation does not match its source. The archive was not imported.";
    static constexpr const char* coverageMessage = "The saved scan coverage does not match the source text.";
    static constexpr const char* countSourceMessage = "A saved count refers to an unavailable source.";
    static constexpr const char* countMessage = "A saved count does not match the source text.";
    static constexpr const char* analysisMessage = "A saved analysis cites an unavailable passage.";
    static constexpr const char* checkpointMessage =
        "This analysis checkpoint uses a different processing version. Start a new analysis.";
    static constexpr const char* snapshotWarning =
        "This archive contains text snapshots. Reimport the original file to keep a local original.";

    // The statistics run that an imported statistics result is checked against.
    using StatisticsRun = std::function<ResearchStatisticsResult(
        const ResearchRequestPlan& plan, const std::vector<ResearchSource>& sources, std::stop_token stop)>;
    using SourcesByID = QHash<QUuid, const ResearchSource*>;

    qint64 schemaVersion = currentSchemaVersion;
    ResearchDossier dossier;
    std::vector<ResearchSource> sources;

    QJsonObject toJson() const;
    static ResearchArchive fromJson(const QJsonObject& object);
    bool operator==(const ResearchArchive& other) const = default;

    // The export's bytes, pretty-printed with sorted keys; throws the size
    // message when they would be over the limit.
    QByteArray encoded() const;

    // Reads, decodes and validates the file; the sources come back without
    // their original-file paths. Statistics results are recomputed with `run`,
    // or by the exact statistics when none is given.
    static ResearchArchive load(const QString& path, const StatisticsRun& run, std::stop_token stop = {});
    // The same over bytes already read (what `load` does after its size check).
    static ResearchArchive loadBytes(const QByteArray& bytes, const StatisticsRun& run, std::stop_token stop = {});

    void validate(const StatisticsRun& run, std::stop_token stop) const;
    static void verifyPassage(const ResearchEvidence& passage, const SourcesByID& sources, std::stop_token stop);
    void validateAnalysisWork(const ResearchAnalysisWork& work, const SourcesByID& sources, std::stop_token stop) const;
    static void requireCitations(const QString& text, const QSet<QUuid>& allowed, const char* message);
    static bool analysesCiteOnly(const std::vector<ResearchAnalysis>& analyses, const QSet<QUuid>& allowed);
};

} // namespace qm
