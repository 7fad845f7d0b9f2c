// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchAnalysis.h"
#include "research/ResearchChunk.h"
#include "research/ResearchCoding.h"
#include "research/ResearchDossier.h"
#include "research/ResearchFixtures.h"
#include "research/ResearchSource.h"

#include "models/SHA256Digest.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

using researchcoding::compactText;
using test::objectOf;
using test::researchSource;

const QString digestOfAbc = QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

QByteArray sourceJson(const QString& extra)
{
    return ("{\"id\":\"11111111-2222-4333-8444-555555555555\",\"displayName\":\"a.txt\",\"text\":\"abc\","
            "\"digest\":\"" + digestOfAbc + "\",\"createdAt\":0" + extra + "}").toUtf8();
}

const QByteArray evidenceJson =
    "{\"id\":\"AAAAAAAA-0000-4000-8000-000000000001\",\"sourceID\":\"11111111-2222-4333-8444-555555555555\","
    "\"quote\":\"b\",\"startUTF16Offset\":1,\"endUTF16Offset\":2,\"contextBefore\":\"a\",\"contextAfter\":\"c\","
    "\"relation\":\"direct\",\"reason\":\"r\",\"note\":\"\",\"tags\":[],\"isIncluded\":true}";

QByteArray dossierJson(const QByteArray& replace = {}, const QByteArray& with = {})
{
    QByteArray json = "{\"id\":\"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\",\"title\":\"t\",\"topic\":\"p\","
                      "\"sourceIDs\":[\"11111111-2222-4333-8444-555555555555\"],\"createdAt\":1,\"updatedAt\":2,"
                      "\"status\":\"ready\",\"processedChunkIDs\":[],\"totalChunks\":0,\"evidence\":[" + evidenceJson
                      + "],\"counts\":[],\"analyses\":[],\"chunkingVersion\":1,\"extractionVersion\":2}";
    if (!replace.isEmpty())
        json.replace(replace, with);
    return json;
}

const QByteArray workJson =
    "{\"status\":\"running\",\"modelLabel\":\"\",\"evidence\":[],\"sourceContexts\":[],\"scanProcessed\":0,"
    "\"scanTotal\":0,\"batchCount\":0,\"parts\":[],\"reductionInput\":[],\"reductionOutput\":[],\"reductionRound\":0}";

struct DecodeCase {
    const char* name;
    std::function<void()> decode;
    const char* failure; // nullptr: decodes
    QString failingKey;  // for the self-check faults
};

TEST(ResearchRecords, DecodingAppliesTheDefaultsRequiredKeysAndChecks)
{
    const QString astral = QString::fromUtf8("\xF0\x9F\x98\x80"); // two code units
    const QString astralDigest = sha256Hex(astral);
    auto astralSource = [&](const char* end, const QString& digest) {
        return [=] {
            ResearchSource::fromJson(objectOf(("{\"id\":\"11111111-2222-4333-8444-555555555555\",\"displayName\":\"a\","
                                               "\"text\":\"" + astral + "\",\"digest\":\"" + digest
                                               + "\",\"createdAt\":0,\"sections\":[{\"title\":\"\","
                                                 "\"startUTF16Offset\":0,\"endUTF16Offset\":" + end + "}]}")
                                                  .toUtf8()));
        };
    };
    const std::vector<DecodeCase> cases = {
        {"section over one astral character", astralSource("2", astralDigest), nullptr, {}},
        {"section one unit past it", astralSource("3", astralDigest), ResearchSource::invalidSectionMessage, "sections"},
        {"upper-case digest", [] { ResearchSource::fromJson(objectOf(sourceJson("").replace(digestOfAbc.toUtf8(), digestOfAbc.toUpper().toUtf8()))); },
         ResearchSource::digestMismatchMessage, "digest"},
        {"both faults report the section", astralSource("3", astralDigest.toUpper()), ResearchSource::invalidSectionMessage, "sections"},
        {"negative section start",
         [] { ResearchSource::fromJson(objectOf(sourceJson(",\"sections\":[{\"title\":\"\",\"startUTF16Offset\":-1,\"endUTF16Offset\":1}]"))); },
         ResearchSource::invalidSectionMessage, "sections"},
        {"start after end",
         [] { ResearchSource::fromJson(objectOf(sourceJson(",\"sections\":[{\"title\":\"\",\"startUTF16Offset\":2,\"endUTF16Offset\":1}]"))); },
         ResearchSource::invalidSectionMessage, "sections"},
        {"bibliography without language",
         [] { ResearchSource::fromJson(objectOf(sourceJson(",\"bibliography\":{\"title\":\"\",\"author\":\"\",\"publication\":\"\"}"))); },
         "", {}},
        {"source without createdAt", [] { ResearchSource::fromJson(objectOf(sourceJson("").replace(",\"createdAt\":0", ""))); }, "", {}},
        {"collection without chunkingVersion", [] { ResearchDossier::fromJson(objectOf(dossierJson(",\"chunkingVersion\":1", ""))); }, "", {}},
        {"collection without extractionVersion", [] { ResearchDossier::fromJson(objectOf(dossierJson(",\"extractionVersion\":2", ""))); }, "", {}},
        {"collection with chunkingVersion 2", [] { ResearchDossier::fromJson(objectOf(dossierJson("\"chunkingVersion\":1", "\"chunkingVersion\":2"))); }, nullptr, {}},
        {"status Completed", [] { ResearchDossier::fromJson(objectOf(dossierJson("\"ready\"", "\"Completed\""))); }, "", {}},
        {"relation Direct", [] { ResearchDossier::fromJson(objectOf(dossierJson("\"direct\"", "\"Direct\""))); }, "", {}},
        {"passage without sourceDigest", [] { ResearchDossier::fromJson(objectOf(dossierJson())); }, nullptr, {}},
        {"passage without note", [] { ResearchDossier::fromJson(objectOf(dossierJson("\"note\":\"\",", ""))); }, "", {}},
        {"passage without isIncluded", [] { ResearchDossier::fromJson(objectOf(dossierJson(",\"isIncluded\":true", ""))); }, "", {}},
        {"checkpoint without reductionRound", [] { ResearchAnalysisWork::fromJson(objectOf(QByteArray(workJson).replace(",\"reductionRound\":0", ""))); }, "", {}},
        {"checkpoint without parts", [] { ResearchAnalysisWork::fromJson(objectOf(QByteArray(workJson).replace("\"parts\":[],", ""))); }, "", {}},
        {"source context without author",
         [] { ResearchAnalysisSourceContext::fromJson(objectOf("{\"sourceID\":\"11111111-2222-4333-8444-555555555555\",\"displayName\":\"a\","
                                                               "\"bibliography\":{\"title\":\"\",\"publication\":\"\",\"language\":\"\"}}")); },
         "", {}},
        {"lower-case UUID", [] { ResearchDossier::fromJson(objectOf(dossierJson("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE", "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"))); }, nullptr, {}},
        {"UUID in braces", [] { ResearchDossier::fromJson(objectOf(dossierJson("\"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\"", "\"{AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE}\""))); }, "", {}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.failure) {
            EXPECT_NO_THROW(c.decode());
            continue;
        }
        try {
            c.decode();
            ADD_FAILURE() << "decoded";
        } catch (const ResearchDecodeError& error) {
            EXPECT_STREQ(error.what(), c.failure);
            EXPECT_EQ(error.key(), c.failingKey);
        } catch (const json::JsonError&) {
            EXPECT_STREQ(c.failure, "") << "a plain decoding failure where a self-check was expected";
        }
    }
}

TEST(ResearchRecords, MissingDefaultedKeysAreWrittenBackAndOptionalOnesStayAbsent)
{
    const ResearchSource source = ResearchSource::fromJson(objectOf(sourceJson("")));
    EXPECT_EQ(source.bibliography, ResearchBibliography{});
    EXPECT_TRUE(source.sections.empty());
    EXPECT_FALSE(source.originalDigest || source.originalRelativePath);
    EXPECT_EQ(compactText(source.toJson()),
              "{\"bibliography\":{\"author\":\"\",\"language\":\"\",\"publication\":\"\",\"title\":\"\"},\"createdAt\":0,"
              "\"digest\":\"" + digestOfAbc.toUtf8() + "\",\"displayName\":\"a.txt\",\"id\":\"11111111-2222-4333-8444-555555555555\","
              "\"importNote\":\"\",\"sections\":[],\"text\":\"abc\",\"warnings\":[]}");

    const ResearchDossier dossier = ResearchDossier::fromJson(objectOf(dossierJson()));
    const QJsonObject written = dossier.toJson();
    for (const char* key : {"deletedEvidenceIDs", "statistics", "lastError", "modelLabel", "modelRevision"})
        EXPECT_FALSE(written.contains(key)) << key;
    EXPECT_FALSE(dossier.evidence.front().sourceDigest);

    ResearchDossier withEmptyDeletions = dossier;
    withEmptyDeletions.deletedEvidenceIDs = std::vector<QUuid>{};
    EXPECT_NE(withEmptyDeletions, dossier);
    EXPECT_EQ(ResearchDossier::fromJson(withEmptyDeletions.toJson()), withEmptyDeletions);
    EXPECT_TRUE(compactText(withEmptyDeletions.toJson()).contains("\"deletedEvidenceIDs\":[]"));

    const ResearchAnalysisWork work = ResearchAnalysisWork::fromJson(objectOf(workJson));
    EXPECT_EQ(work.algorithmVersion, 1);
    const QByteArray rewritten = compactText(work.toJson());
    EXPECT_TRUE(rewritten.startsWith("{\"algorithmVersion\":1,"));
    EXPECT_FALSE(rewritten.contains("summary") || rewritten.contains("lastError") || rewritten.contains("modelRevision"));

    const ResearchAnalysis analysis = ResearchAnalysis::fromJson(
        objectOf("{\"id\":\"AAAAAAAA-0000-4000-8000-000000000002\",\"question\":\"q\",\"text\":\"\",\"createdAt\":3}"));
    EXPECT_FALSE(analysis.work);
    EXPECT_FALSE(analysis.toJson().contains("work"));
}

TEST(ResearchRecords, DatesAreSecondsSince2001AndSurviveARoundTripExactly)
{
    ResearchSource source = researchSource("abc");
    const QDateTime oneMinuteIn = QDateTime::fromString("2001-01-01T00:01:00Z", Qt::ISODate);
    source.createdAt = double(oneMinuteIn.toMSecsSinceEpoch() - 978307200000) / 1000.0;
    EXPECT_TRUE(compactText(source.toJson()).contains("\"createdAt\":60,"));

    source.createdAt = 787654321.123456;
    EXPECT_EQ(ResearchSource::fromJson(objectOf(compactText(source.toJson()))).createdAt, source.createdAt);
}

TEST(ResearchRecords, EqualityComparesEveryFieldWithCanonicallyEquivalentTexts)
{
    const QString composed = QStringLiteral("caf\u00E9");
    const QString decomposed = QStringLiteral("cafe\u0301");
    ResearchSource a = researchSource("text");
    ResearchSource b = a;
    a.displayName = composed;
    b.displayName = decomposed;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    ResearchSource later = a;
    later.createdAt += 0.001;
    EXPECT_NE(a, later);

    ResearchSource reordered = a;
    a.sections = {{"one", 0, 1, {}, {}}, {"two", 1, 2, {}, {}}};
    reordered.sections = {a.sections[1], a.sections[0]};
    EXPECT_NE(a, reordered);

    ResearchDossier dossier = test::researchDossier({researchSource("x"), researchSource("y", "22222222-2222-4333-8444-555555555555")});
    ResearchDossier swapped = dossier;
    std::swap(swapped.sourceIDs[0], swapped.sourceIDs[1]);
    EXPECT_NE(dossier, swapped);

    ResearchCountResult counts{QUuid::createUuid(), "t", false, {{dossier.sourceIDs[0], 1}, {dossier.sourceIDs[1], 2}}, 0};
    ResearchCountResult countsSwapped = counts;
    std::swap(countsSwapped.counts[0], countsSwapped.counts[1]);
    EXPECT_NE(counts, countsSwapped);
}

TEST(ResearchRecords, GoldenBytesOfASourceAndACollection)
{
    ResearchSource source = researchSource("a/b");
    source.originalDigest = "00";
    source.bibliography = {"T", "A", "", "ru"};
    source.sections = {{"Ch/1", 0, 3, 2, "OEBPS/c1.xhtml"}};
    source.warnings = {"w"};
    EXPECT_EQ(compactText(source.toJson()),
              "{\"bibliography\":{\"author\":\"A\",\"language\":\"ru\",\"publication\":\"\",\"title\":\"T\"},"
              "\"createdAt\":60,\"digest\":\"" + sha256Hex("a/b").toUtf8() + "\",\"displayName\":\"notes.txt\","
              "\"id\":\"11111111-2222-4333-8444-555555555555\",\"importNote\":\"\",\"originalDigest\":\"00\","
              "\"sections\":[{\"endUTF16Offset\":3,\"originalPath\":\"OEBPS\\/c1.xhtml\",\"page\":2,\"startUTF16Offset\":0,"
              "\"title\":\"Ch\\/1\"}],\"text\":\"a\\/b\",\"warnings\":[\"w\"]}");

    ResearchDossier dossier = test::researchDossier({source});
    dossier.modelLabel = "Model";
    EXPECT_EQ(compactText(dossier.toJson()),
              "{\"analyses\":[],\"chunkingVersion\":1,\"counts\":[],\"createdAt\":120.5,\"evidence\":[],"
              "\"extractionVersion\":2,\"id\":\"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE\",\"modelLabel\":\"Model\","
              "\"processedChunkIDs\":[],\"sourceIDs\":[\"11111111-2222-4333-8444-555555555555\"],\"status\":\"ready\","
              "\"title\":\"Rivers\",\"topic\":\"rivers in the novel\",\"totalChunks\":0,\"updatedAt\":120.5}");
    EXPECT_EQ(researchcoding::prettyText(QJsonObject{{"a", QJsonArray{1}}}), "{\n  \"a\" : [\n    1\n  ]\n}");
}

TEST(ResearchRecords, AFullCollectionRoundTripsThroughItsJsonForm)
{
    ResearchDossier dossier = ResearchDossier::fromJson(objectOf(dossierJson()));
    dossier.deletedEvidenceIDs = std::vector<QUuid>{QUuid::createUuid()};
    dossier.lastError = "stopped";
    dossier.modelRevision = QString(40, 'a');
    dossier.counts = {{QUuid::createUuid(), "river", true, {}, 5.25}};
    ResearchStatisticsResult statistics;
    statistics.id = QUuid::createUuid();
    statistics.plan.terms = {"river"};
    statistics.plan.sourceIDs = dossier.sourceIDs;
    statistics.plan.sections = std::vector<ResearchRequestPlan::Section>{{dossier.sourceIDs[0], 0}};
    statistics.plan.termForms = {{"river", {"rivers"}}};
    statistics.sources = {{dossier.sourceIDs[0], "a", "d", 3, std::vector<ResearchStatisticsResult::SectionScope>{{0, "s", 0, 3, 1}}}};
    statistics.totalWordCounts = std::vector<ResearchSourceCount>{{dossier.sourceIDs[0], 9}};
    statistics.matchedForms = std::vector<ResearchStatisticsResult::MatchedForms>{{"river", {{"rivers", 2}}}};
    dossier.statistics = std::vector<ResearchStatisticsResult>{statistics};
    ResearchAnalysisWork work = ResearchAnalysisWork::fromJson(objectOf(workJson));
    work.algorithmVersion = 2;
    work.evidence = dossier.evidence;
    work.sourceContexts = {{dossier.sourceIDs[0], "a", {"t", "", "", ""}}};
    work.summary = "s";
    dossier.analyses = {{QUuid::createUuid(), "q", "answer", 7, work}};
    EXPECT_EQ(ResearchDossier::fromJson(objectOf(compactText(dossier.toJson()))), dossier);
    EXPECT_EQ(ResearchRequestPlan::fromJson(objectOf("{\"operation\":\"count\",\"terms\":null}")), ResearchRequestPlan{});
    EXPECT_THROW(ResearchRequestPlan::fromJson(objectOf("{\"operation\":\"count\",\"matchingMode\":\"stems\"}")), json::JsonError);

    const ResearchChunk chunk{"id", dossier.sourceIDs[0], 2, "t", 1, 2, "b", "a"};
    EXPECT_EQ(ResearchChunk::fromJson(chunk.toJson()), chunk);
}

} // namespace
} // namespace qm
