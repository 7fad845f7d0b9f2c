// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "base/Json.h"
#include "research/ResearchArchive.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

QString markerOf(const QUuid& id)
{
    return "[E:" + id.toString(QUuid::WithoutBraces).toUpper() + "]";
}

ResearchEvidence savedPassage(const ResearchSource& source, const QString& quote)
{
    const ResearchChunk chunk = ResearchEngine::chunks(source).front();
    return ResearchEngine::parseExtraction(
               "{\"evidence\":[{\"quote\":\"" + quote + "\",\"relation\":\"direct\",\"reason\":\"r\"}]}", chunk, source)
        .front();
}

// Two sources, two passages, a count and a completed analysis: every check passes.
ResearchArchive validArchive()
{
    ResearchSource first = test::researchSource(QStringLiteral("The caf\u00E9 by the river. ") + QString("word ").repeated(7000));
    first.originalRelativePath = "ab/cd.txt";
    first.warnings = {"converted"};
    ResearchSource second = test::researchSource("A second river.", "22222222-2222-4333-8444-555555555555");
    ResearchDossier dossier = test::researchDossier({first, second});
    dossier.evidence = {savedPassage(first, QStringLiteral("caf\u00E9 by")), savedPassage(second, "second")};
    dossier.deletedEvidenceIDs = std::vector<QUuid>{QUuid::fromString(QStringLiteral("CCCCCCCC-0000-4000-8000-000000000001"))};
    const qint64 chunks = qint64(ResearchEngine::chunks(first).size() + ResearchEngine::chunks(second).size());
    dossier.totalChunks = chunks;
    dossier.status = ResearchRunStatus::paused;
    dossier.processedChunkIDs = {ResearchEngine::chunks(first).front().id};
    dossier.counts = {ResearchEngine::countResult("river", {first, second}, false)};
    ResearchAnalysisWork work;
    work.status = ResearchRunStatus::completed;
    work.evidence = dossier.evidence;
    work.sourceContexts = {{first.id, first.displayName, first.bibliography}, {second.id, second.displayName, second.bibliography}};
    work.scanProcessed = 1;
    work.scanTotal = chunks;
    work.batchCount = 1;
    work.parts = {"Both mention rivers. " + markerOf(dossier.evidence[0].id) + " " + markerOf(dossier.evidence[1].id)};
    dossier.analyses = {{QUuid::fromString(QStringLiteral("DDDDDDDD-0000-4000-8000-000000000001")), "Rivers?", work.parts.first(), 300, work}};
    return {2, dossier, {first, second}};
}

void processFourChunks(ResearchArchive& archive)
{
    archive.dossier.processedChunkIDs.clear();
    for (const ResearchChunk& chunk : ResearchEngine::chunks(archive.sources[0]))
        if (archive.dossier.processedChunkIDs.size() < 4)
            archive.dossier.processedChunkIDs.append(chunk.id);
}

std::string messageOf(const ResearchArchive& archive)
{
    try {
        ResearchArchive::loadBytes(archive.encoded(), {});
        return "loaded";
    } catch (const ResearchFailure& failure) {
        return failure.message().toStdString();
    } catch (const std::exception& other) {
        return std::string("other: ") + other.what();
    }
}

TEST(ResearchArchiveLoad, AnExportLoadsBackEqualButForTheOriginalPaths)
{
    const ResearchArchive archive = validArchive();
    const QByteArray bytes = archive.encoded();
    EXPECT_TRUE(bytes.startsWith("{\n  \"dossier\" : {\n    \"analyses\" : ["));
    EXPECT_TRUE(bytes.contains("\n  \"schemaVersion\" : 2,\n  \"sources\" : ["));
    const ResearchArchive loaded = ResearchArchive::loadBytes(bytes, {});
    ResearchArchive expected = archive;
    expected.sources[0].originalRelativePath.reset();
    expected.sources[0].warnings.append(ResearchArchive::snapshotWarning);
    EXPECT_EQ(loaded, expected);
    EXPECT_EQ(loaded.sources[0].warnings.last(), ResearchArchive::snapshotWarning);
    EXPECT_EQ(loaded.sources[1].warnings, QStringList());
}

TEST(ResearchArchiveLoad, EachTamperedArchiveIsRefusedWithItsOneMessage)
{
    struct Case {
        const char* name;
        std::function<void(ResearchArchive&)> tamper;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"schema version 3", [](ResearchArchive& a) { a.schemaVersion = 3; }, ResearchArchive::structureMessage},
        {"schema version 1", [](ResearchArchive& a) { a.schemaVersion = 1; }, "loaded"},
        {"a repeated source", [](ResearchArchive& a) { a.sources.push_back(a.sources[1]); }, ResearchArchive::structureMessage},
        {"a source fewer", [](ResearchArchive& a) { a.sources.pop_back(); }, ResearchArchive::structureMessage},
        {"sources in another order", [](ResearchArchive& a) { std::swap(a.sources[0], a.sources[1]); }, "loaded"},
        {"extraction version 3", [](ResearchArchive& a) { a.dossier.extractionVersion = 3; }, ResearchArchive::structureMessage},
        {"a deleted passage still saved",
         [](ResearchArchive& a) { a.dossier.deletedEvidenceIDs->push_back(a.dossier.evidence[0].id); },
         ResearchArchive::structureMessage},
        {"a quote differing only by normalisation",
         [](ResearchArchive& a) { a.dossier.evidence[0].quote = QStringLiteral("cafe\u0301 by"); }, ResearchArchive::quotationMessage},
        {"contextBefore one unit too long",
         [](ResearchArchive& a) { a.dossier.evidence[1].contextBefore.prepend(u'x'); }, ResearchArchive::quotationMessage},
        {"another source digest", [](ResearchArchive& a) { a.dossier.evidence[1].sourceDigest = QString(64, u'0'); },
         ResearchArchive::quotationMessage},
        {"no source digest", [](ResearchArchive& a) { a.dossier.evidence[1].sourceDigest.reset(); }, "loaded"},
        {"paused with 4 chunks processed", [](ResearchArchive& a) { processFourChunks(a); }, "loaded"},
        {"completed with 4 chunks processed",
         [](ResearchArchive& a) {
             processFourChunks(a);
             a.dossier.status = ResearchRunStatus::completed;
         },
         ResearchArchive::coverageMessage},
        {"a chunk processed twice",
         [](ResearchArchive& a) { a.dossier.processedChunkIDs.append(a.dossier.processedChunkIDs.first()); },
         ResearchArchive::coverageMessage},
        {"an unknown chunk", [](ResearchArchive& a) { a.dossier.processedChunkIDs.append(QString(64, u'a')); },
         ResearchArchive::coverageMessage},
        {"a recount one too high", [](ResearchArchive& a) { ++a.dossier.counts[0].counts[0].count; }, ResearchArchive::countMessage},
        {"a count naming a source twice",
         [](ResearchArchive& a) { a.dossier.counts[0].counts.push_back(a.dossier.counts[0].counts[0]); },
         ResearchArchive::countSourceMessage},
        {"an analysis citing a deleted passage",
         [](ResearchArchive& a) { a.dossier.analyses[0].text += " " + markerOf(*a.dossier.deletedEvidenceIDs->begin()); },
         ResearchArchive::analysisMessage},
        {"reductionRound 13", [](ResearchArchive& a) { a.dossier.analyses[0].work->reductionRound = 13; }, ResearchArchive::checkpointMessage},
        {"a draft citing nothing", [](ResearchArchive& a) { a.dossier.analyses[0].work->parts = {"no markers"}; },
         ResearchArchive::checkpointMessage},
        {"an empty draft", [](ResearchArchive& a) { a.dossier.analyses[0].work->parts = {""}; }, "loaded"},
        {"a summary without a round", [](ResearchArchive& a) { a.dossier.analyses[0].work->summary = "x"; },
         ResearchArchive::checkpointMessage},
        {"statistics whose plan the exact statistics cannot count",
         [](ResearchArchive& a) { a.dossier.statistics = std::vector<ResearchStatisticsResult>{ResearchStatisticsResult{}}; },
         "other: Could not determine what to count and where. Please clarify your request."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResearchArchive archive = validArchive();
        c.tamper(archive);
        EXPECT_EQ(messageOf(archive), c.message);
    }
}

TEST(ResearchArchiveLoad, StatisticsAreRecomputedAndCompared)
{
    ResearchArchive archive = validArchive();
    ResearchStatisticsResult stored;
    stored.plan.terms = {"river"};
    stored.terms = {archive.dossier.counts[0]};
    archive.dossier.statistics = std::vector<ResearchStatisticsResult>{stored};
    int runs = 0;
    auto run = [&](qint64 extra) {
        return [&, extra](const ResearchRequestPlan& plan, const std::vector<ResearchSource>& sources, std::stop_token) {
            ++runs;
            ResearchStatisticsResult fresh;
            fresh.id = QUuid::createUuid();
            fresh.plan = plan;
            fresh.terms = {ResearchEngine::countResult(plan.terms.first(), sources, false)};
            fresh.terms[0].counts[0].count += extra;
            return fresh;
        };
    };
    EXPECT_NO_THROW(ResearchArchive::loadBytes(archive.encoded(), run(0)));
    EXPECT_EQ(runs, 1);
    try {
        ResearchArchive::loadBytes(archive.encoded(), run(1));
        ADD_FAILURE();
    } catch (const ResearchFailure& failure) {
        EXPECT_EQ(failure.message(), ResearchArchive::countMessage);
    }
    std::stop_source stop;
    stop.request_stop();
    EXPECT_THROW(ResearchArchive::loadBytes(archive.encoded(), run(0), stop.get_token()), CancellationError);
}

TEST(ResearchArchiveLoad, TheSizeIsCheckedBeforeAnythingIsRead)
{
    QTemporaryDir folder;
    auto sparse = [&](const QString& name, qint64 size) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        file.close();
        return file.fileName();
    };
    const QString tooLarge = sparse("large.json", ResearchArchive::maximumBytes + 1);
    QFile::setPermissions(tooLarge, QFileDevice::Permissions());
    try {
        ResearchArchive::load(tooLarge, {});
        ADD_FAILURE();
    } catch (const ResearchFailure& failure) {
        EXPECT_EQ(failure.message(), ResearchArchive::tooLargeMessage);
    }
    // Exactly the limit passes the size test and fails later, as the bytes are no JSON.
    const QString atLimit = sparse("limit.json", ResearchArchive::maximumBytes);
    EXPECT_THROW(ResearchArchive::load(atLimit, {}), json::JsonError);
    EXPECT_THROW(ResearchArchive::load(folder.filePath("missing.json"), {}), ResearchFailure);

    const QString good = folder.filePath("good.json");
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(validArchive().encoded());
    file.close();
    EXPECT_EQ(ResearchArchive::load(good, {}).sources.size(), 2u);
}

} // namespace
} // namespace qm
