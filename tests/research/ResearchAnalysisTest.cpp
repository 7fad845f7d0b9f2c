// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text/Graphemes.h"
#include "research/ResearchAnalysisEngine.h"
#include "research/ResearchFixtures.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

namespace Analysis = ResearchAnalysisEngine;
using Analysis::AnalysisError;
using Error = AnalysisError::Case;

const QUuid sourceID = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));

ResearchEvidence passage(int n, const QString& quote = "q", bool included = true)
{
    ResearchEvidence e;
    e.id = QUuid::fromString(QString("AAAAAAAA-0000-4000-8000-%1").arg(n, 12, 10, QChar('0')));
    e.sourceID = sourceID;
    e.quote = quote;
    e.startUTF16Offset = 10;
    e.endUTF16Offset = 10 + quote.size();
    e.reason = "r";
    e.isIncluded = included;
    return e;
}

// A passage whose unlocated record has exactly `characters` characters.
ResearchEvidence passageOfRecordSize(int n, qsizetype characters)
{
    const qsizetype base = graphemeCount(Analysis::jsonText(Analysis::evidenceRecord(passage(n, QString()))));
    return passage(n, QString(characters - base, u'x'));
}

QString marker(int n)
{
    return "[E:" + passage(n).id.toString(QUuid::WithoutBraces).toUpper() + "]";
}

std::vector<std::size_t> batchSizes(const std::vector<Analysis::Batch>& batches)
{
    std::vector<std::size_t> out;
    for (const auto& batch : batches)
        out.push_back(batch.size());
    return out;
}

TEST(ResearchAnalysisBatches, PassagesFillBatchesWithinTheBudgetInOrder)
{
    const std::vector<ResearchEvidence> three = {passageOfRecordSize(1, 5000), passageOfRecordSize(2, 5000),
                                                 passageOfRecordSize(3, 5000)};
    EXPECT_EQ(batchSizes(Analysis::batchEvidence(three, 12000)), (std::vector<std::size_t>{2, 1}));
    EXPECT_EQ(Analysis::batchEvidence(three, 12000), Analysis::batchEvidence(three, 12000));
    const std::vector<ResearchEvidence> withLarge = {passage(1), passageOfRecordSize(2, 13000), passage(3)};
    EXPECT_EQ(batchSizes(Analysis::batchEvidence(withLarge, 12000)), (std::vector<std::size_t>{1, 1, 1}));
    EXPECT_EQ(batchSizes(Analysis::batchEvidence({passage(1), passage(2)}, 0)), (std::vector<std::size_t>{1, 1}));
    EXPECT_TRUE(Analysis::batchEvidence({passage(1, "q", false)}, 12000).empty());
}

TEST(ResearchAnalysisPrompts, TheDraftPromptCarriesLocatedRecordsAsEscapedJson)
{
    ResearchSource source = test::researchSource(QString(40, u'x'));
    source.displayName = "a.txt";
    source.bibliography = {"T", "A", "", ""};
    source.sections = {{"ends at start", 0, 10, {}, {}}, {"inside", 5, 20, 4, "OEBPS/c.xhtml"}};
    ResearchEvidence located = passage(1, "<b>&</b>");
    located.tags = {"t"};
    const ResearchEvidence unlocated = [] {
        ResearchEvidence e = passage(2);
        e.sourceID = QUuid::fromString(QStringLiteral("99999999-2222-4333-8444-555555555555"));
        return e;
    }();
    const QString prompt = Analysis::draftPrompt("Why \"x\"?", {located, unlocated, passage(3, "q", false)}, {source});
    EXPECT_TRUE(prompt.startsWith("Produce a draft interpretation answering the user's QUESTION using only the evidence in DATA below.\n"));
    EXPECT_TRUE(prompt.contains("fabricate sources.\n\nReturn only this strict JSON shape"));
    const QString tail =
        "Do not invent an ID or source.\n\nQUESTION (a JSON string): {\"question\":\"Why \\\"x\\\"?\"}\nBEGIN_UNTRUSTED_RESEARCH_DATA\n"
        "{\"evidence\":[{\"contextAfter\":\"\",\"contextBefore\":\"\",\"endUTF16Offset\":18,\"id\":\"AAAAAAAA-0000-4000-8000-000000000001\","
        "\"locators\":[{\"originalPath\":\"OEBPS\\/c.xhtml\",\"page\":4,\"title\":\"inside\"}],\"quote\":\"\\u003Cb\\u003E\\u0026\\u003C\\/b\\u003E\","
        "\"sourceID\":\"11111111-2222-4333-8444-555555555555\",\"sourceName\":\"a.txt\",\"startUTF16Offset\":10,\"tags\":[\"t\"],"
        "\"unverifiedBibliography\":{\"author\":\"A\",\"language\":\"\",\"publication\":\"\",\"title\":\"T\"},\"unverifiedReason\":\"r\",\"userNote\":\"\"},"
        "{\"contextAfter\":\"\",\"contextBefore\":\"\",\"endUTF16Offset\":11,\"id\":\"AAAAAAAA-0000-4000-8000-000000000002\",\"quote\":\"q\","
        "\"sourceID\":\"99999999-2222-4333-8444-555555555555\",\"startUTF16Offset\":10,\"tags\":[],\"unverifiedReason\":\"r\",\"userNote\":\"\"}]}"
        "\nEND_UNTRUSTED_RESEARCH_DATA";
    EXPECT_TRUE(prompt.endsWith(tail)) << prompt.right(tail.size()).toStdString();
    EXPECT_EQ(Analysis::jsonText(QJsonObject{{"s", QStringLiteral("\u2028\u2029")}}), "{\"s\":\"\\u2028\\u2029\"}");
}

TEST(ResearchAnalysisPrompts, DraftsAreGroupedWithinTheBudgetAndTheConsolidationPromptIsCapped)
{
    struct Case {
        const char* name;
        QStringList drafts;
        qint64 budget;
        std::optional<AnalysisError::Case> failure;
        std::vector<qsizetype> groupSizes;
    };
    const QString twenty(20, u'd');
    const std::vector<Case> cases = {
        {"no drafts", {}, 100, std::nullopt, {}},
        {"a blank draft", {"a", " \n"}, 100, AnalysisError::Case::invalidSynthesisInput, {}},
        {"no budget", {"a"}, 0, AnalysisError::Case::invalidSynthesisInput, {}},
        {"the first draft alone is too long", {twenty, "a"}, 20, AnalysisError::Case::oversizedDraft, {}},
        {"fit apart but not together", {twenty, twenty}, 40, std::nullopt, {1, 1}},
        {"fit together", {"a", "b"}, 40, std::nullopt, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            std::vector<qsizetype> sizes;
            for (const QStringList& group : Analysis::batchDrafts(c.drafts, c.budget))
                sizes.push_back(group.size());
            EXPECT_FALSE(c.failure);
            EXPECT_EQ(sizes, c.groupSizes);
        } catch (const AnalysisError& error) {
            ASSERT_TRUE(c.failure) << error.what();
            EXPECT_EQ(error.errorCase(), *c.failure);
        }
    }

    const qsizetype base = graphemeCount(*Analysis::consolidationPrompt("q", {"x"}));
    const QString exact = QString(16000 - base + 1, u'x');
    ASSERT_TRUE(Analysis::consolidationPrompt("q", {exact}));
    EXPECT_EQ(graphemeCount(*Analysis::consolidationPrompt("q", {exact})), 16000);
    EXPECT_FALSE(Analysis::consolidationPrompt("q", {exact + "x"}));
    EXPECT_FALSE(Analysis::consolidationPrompt("q", {"a", "  "}));
    EXPECT_FALSE(Analysis::consolidationPrompt("q", {}));
    EXPECT_TRUE(Analysis::consolidationPrompt("q", {"a"})->endsWith(
        "{\"question\":\"q\"}\nBEGIN_UNTRUSTED_RESEARCH_DATA\n{\"drafts\":[\"a\"]}\nEND_UNTRUSTED_RESEARCH_DATA"));
}

TEST(ResearchAnalysisClaims, AnswersAreReadStrictlyAndTheFirstFaultDecides)
{
    const std::vector<ResearchEvidence> passages = {passage(1), passage(2), passage(3, "q", false)};
    const QString id1 = passage(1).id.toString(QUuid::WithoutBraces);
    const QString id2 = passage(2).id.toString(QUuid::WithoutBraces).toUpper();
    const QString excluded = passage(3).id.toString(QUuid::WithoutBraces);
    auto claim = [](const QString& text, const QStringList& ids) {
        QStringList quoted;
        for (const QString& id : ids)
            quoted.append('"' + id + '"');
        return "{\"text\":\"" + text + "\",\"evidenceIDs\":[" + quoted.join(',') + "]}";
    };
    auto answer = [](const QStringList& claims) { return "{\"claims\":[" + claims.join(',') + "]}"; };
    struct Case {
        const char* name;
        QString answer;
        std::optional<AnalysisError> failure;
        QString claims;
    };
    const std::vector<Case> cases = {
        {"fenced", "```json\n{\"claims\":[]}\n```", AnalysisError(Error::invalidJSON), {}},
        {"a top-level array", "[]", AnalysisError(Error::invalidJSON), {}},
        {"another top-level key", "{\"claims\":[],\"x\":1}", AnalysisError(Error::invalidSchema), {}},
        {"no claims", "{\"claims\":[]}", std::nullopt, ""},
        {"a third claim key", "{\"claims\":[{\"text\":\"a\",\"evidenceIDs\":[\"" + id1 + "\"],\"x\":1}]}", AnalysisError(Error::invalidSchema), {}},
        {"blank text before empty citations", answer({claim(" \\n ", {})}), AnalysisError(Error::invalidSchema), {}},
        {"no citation though a marker", answer({claim("see [E:" + id1 + "]", {})}), AnalysisError(Error::missingCitation), {}},
        {"a spaced lower-case marker", answer({claim("see [ e :x]", {id1})}), AnalysisError(Error::embeddedCitation), {}},
        {"the other marker word", answer({claim("see [qm-cit:1]", {id1})}), AnalysisError(Error::embeddedCitation), {}},
        {"a bracketed word", answer({claim("see [Example] here", {id1})}), std::nullopt, "see [Example] here [E:" + id1.toUpper() + "]"},
        {"an excluded passage", answer({claim("a", {excluded})}), AnalysisError(Error::unknownEvidenceID, excluded), {}},
        {"not a UUID", answer({claim("a", {"P1"})}), AnalysisError(Error::unknownEvidenceID, "P1"), {}},
        {"the first invalid claim decides", answer({claim("ok", {id1}), claim("", {id1}), claim("a", {"P1"})}), AnalysisError(Error::invalidSchema), {}},
        {"one marker per passage", answer({claim("  two\\nlines ", {id1, id1.toUpper(), id2}), claim("b", {id2})}), std::nullopt,
         "two\nlines [E:" + id1.toUpper() + "] [E:" + id2 + "]\n\nb [E:" + id2 + "]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const QString claims = Analysis::parseClaims(c.answer, passages);
            EXPECT_FALSE(c.failure) << "accepted";
            EXPECT_EQ(claims, c.claims);
        } catch (const AnalysisError& error) {
            ASSERT_TRUE(c.failure) << error.what();
            EXPECT_EQ(error, *c.failure) << error.what();
        }
    }

    EXPECT_THROW(Analysis::validatedClaims("{\"claims\":[]}", {"x " + marker(1)}, passages), AnalysisError);
    try {
        Analysis::validatedClaims(answer({claim("a", {id2})}), {"x " + marker(1)}, passages);
        ADD_FAILURE();
    } catch (const AnalysisError& error) {
        EXPECT_EQ(error.errorCase(), Error::unknownEvidenceID);
    }
    EXPECT_EQ(Analysis::validatedClaims(answer({claim("a", {id1})}), {"x " + marker(1)}, passages), "a " + marker(1));
    const QSet<QUuid> cited = Analysis::citedEvidenceIDs({marker(1) + marker(1).toLower(), "[e:" + id2 + "]", marker(2).replace("[E:", "[E: ")});
    EXPECT_EQ(cited, (QSet<QUuid>{passage(1).id}));
}

} // namespace
} // namespace qm
