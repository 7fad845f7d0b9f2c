// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchEngine.h"
#include "research/ResearchFixtures.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using ResearchEngine::Failure;
using test::researchSource;

QString repeated(const QString& piece, qsizetype times)
{
    return piece.repeated(times);
}

struct ChunkCase {
    const char* name;
    QString text;
    std::vector<qint64> coreEnds; // UTF-16 end of every core
};

TEST(ResearchChunks, CoresTileTheTextAndCutAtLineFeedsWhiteSpaceOrExactly3500Characters)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString accented = QStringLiteral("e\u0301");
    const std::vector<ChunkCase> cases = {
        {"empty", QString(), {}},
        {"short", "a b", {3}},
        {"3501 without white space", repeated("x", 3501), {3500, 3501}},
        {"line feed at 3200 beats later spaces", repeated("x", 3199) + "\n" + repeated("y ", 400), {3200, 4000}},
        {"line feed at 2999 lies outside the window", repeated("x", 2998) + "\ny" + repeated(" z", 500), {3499, 4000}},
        {"line feed at 2999 and no white space in the window", repeated("x", 2998) + "\n" + repeated("y", 1001), {3500, 4000}},
        {"CR LF inside the window", repeated("x", 3300) + "\r\n" + repeated("y", 1000), {3302, 4302}},
        {"emoji count one character each", repeated(emoji, 3600), {7000, 7200}},
        {"combining marks stay with their letter", repeated(accented, 3600), {7000, 7200}},
    };
    for (const ChunkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ResearchSource source = researchSource(c.text);
        const std::vector<ResearchChunk> chunks = ResearchEngine::chunks(source);
        ASSERT_EQ(chunks.size(), c.coreEnds.size());
        qint64 start = 0;
        for (std::size_t i = 0; i < chunks.size(); ++i) {
            const ResearchChunk& chunk = chunks[i];
            EXPECT_EQ(chunk.index, qint64(i));
            EXPECT_EQ(chunk.startUTF16Offset, start);
            EXPECT_EQ(chunk.endUTF16Offset, c.coreEnds[i]);
            EXPECT_EQ(chunk.text, c.text.mid(start, chunk.endUTF16Offset - start));
            EXPECT_EQ(chunk.id, ResearchEngine::chunkID(source, start, chunk.endUTF16Offset));
            EXPECT_NO_THROW(ResearchEngine::validateChunk(chunk, source));
            start = chunk.endUTF16Offset;
        }
        if (!chunks.empty()) {
            EXPECT_EQ(chunks.front().contextBefore, QString());
            EXPECT_EQ(chunks.back().contextAfter, QString());
        }
    }
    const std::vector<ResearchChunk> split = ResearchEngine::chunks(researchSource(repeated("x", 3501)));
    EXPECT_EQ(split[1].contextBefore, repeated("x", 500));
    EXPECT_EQ(split[0].contextAfter, "x");
    const std::vector<ResearchChunk> emojiChunks = ResearchEngine::chunks(researchSource(repeated(emoji, 3600)));
    EXPECT_EQ(emojiChunks[1].contextBefore, repeated(emoji, 500));
}

TEST(ResearchChunks, IdentifiersAreStableAndFollowTheTextsDigest)
{
    const ResearchSource source = researchSource("abc");
    EXPECT_EQ(ResearchEngine::chunkID(source, 0, 3), "955b5fb133cf93d3be7a68d3e88a508e5061c6181ce5b84bc569a809d122c128");
    EXPECT_EQ(ResearchEngine::evidenceID(source, 0, 3).toString(QUuid::WithoutBraces).toUpper(),
              "203747E4-9A15-813D-ADEC-AF13C814AE35");
    for (qint64 start = 0; start < 40; ++start) {
        const QString text = ResearchEngine::evidenceID(source, start, 1).toString(QUuid::WithoutBraces).toUpper();
        EXPECT_EQ(text.at(14), u'8');
        EXPECT_TRUE(QStringLiteral("89AB").contains(text.at(19))) << text.toStdString();
    }
    const QString text = repeated("word ", 2000);
    QString changed = text;
    changed[9000] = u'W';
    const auto before = ResearchEngine::chunks(researchSource(text));
    EXPECT_EQ(before, ResearchEngine::chunks(researchSource(text)));
    const auto after = ResearchEngine::chunks(researchSource(changed));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NE(before[i].id, after[i].id);
}

TEST(ResearchChunks, AChunkThatNoLongerMatchesItsSourceIsRefusedAndSplitsKeepTheirIndex)
{
    const ResearchSource source = researchSource(repeated("x", 3600) + "abcde");
    const ResearchChunk chunk = ResearchEngine::chunks(source).at(1);
    ResearchChunk otherStart = chunk;
    otherStart.id = ResearchEngine::chunkID(source, chunk.startUTF16Offset + 1, chunk.endUTF16Offset);
    ResearchChunk longerContext = chunk;
    longerContext.contextAfter = "y";
    ResearchChunk otherText = chunk;
    otherText.text[0] = u'y';
    for (const ResearchChunk& bad : {otherStart, longerContext, otherText}) {
        EXPECT_THROW(ResearchEngine::validateChunk(bad, source), Failure);
        EXPECT_THROW(ResearchEngine::splitChunk(bad, source), Failure);
    }
    try {
        ResearchEngine::validateChunk(longerContext, source);
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(), "The section does not match its immutable source text.");
    }

    const ResearchSource five = researchSource("abcde");
    const std::vector<ResearchChunk> halves = ResearchEngine::splitChunk(ResearchEngine::chunks(five).front(), five);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0].text, "ab");
    EXPECT_EQ(halves[1].text, "cde");
    EXPECT_EQ(halves[1].contextBefore, "ab");
    EXPECT_EQ(halves[0].index, 0);
    EXPECT_EQ(halves[1].index, 0);
    const ResearchSource one = researchSource("a");
    EXPECT_EQ(ResearchEngine::splitChunk(ResearchEngine::chunks(one).front(), one), ResearchEngine::chunks(one));
}

ResearchChunk onlyChunk(const ResearchSource& source)
{
    return ResearchEngine::chunks(source).front();
}

TEST(ResearchExtraction, TheInputIsTheFixedInstructionsAndTheCompactDataObject)
{
    const ResearchSource source = researchSource("b");
    ResearchChunk chunk = onlyChunk(source);
    chunk.contextBefore = "a";
    chunk.contextAfter = "c";
    const QString input = ResearchEngine::extractionInput("t", chunk);
    const qsizetype dataStart = input.indexOf("DATA:\n") + 6;
    EXPECT_EQ(dataStart, 1486);
    EXPECT_EQ(input.mid(dataStart), "{\"context_after\":\"c\",\"context_before\":\"a\",\"core_text\":\"b\",\"topic\":\"t\"}");
    EXPECT_TRUE(input.startsWith("You are collecting verifiable quotations for a research dossier.\nExamine ALL"));
}

struct ReplyCase {
    const char* name;
    QString reply;
    std::optional<Failure> failure;
    std::vector<std::pair<qint64, qint64>> ranges = {};
};

TEST(ResearchExtraction, RepliesAreAcceptedOnlyWhenEveryQuotationIsFoundExactly)
{
    // Core "The river. The river. Cafe\u0301 end" followed by the context "after".
    const QString core = QStringLiteral("The river. The river. Cafe\u0301 end ");
    const ResearchSource source = researchSource(core + "after");
    ResearchChunk chunk = onlyChunk(source);
    chunk.text = core;
    chunk.endUTF16Offset = core.size();
    chunk.contextAfter = "after";
    chunk.id = ResearchEngine::chunkID(source, 0, core.size());
    auto item = [](const QString& quote, const QString& extra = {}) {
        return "{\"quote\":\"" + quote + "\",\"relation\":\"direct\",\"reason\":\"r\"" + extra + "}";
    };
    auto reply = [](const QStringList& items) { return "{\"evidence\":[" + items.join(',') + "]}"; };
    const Failure invalid(Failure::Case::invalidResponse);
    const std::vector<ReplyCase> cases = {
        {"empty", "", invalid},
        {"white space", "  \n ", invalid},
        {"prose first", "Here: {\"evidence\":[]}", invalid},
        {"empty list", "{\"evidence\":[]}", std::nullopt},
        {"fenced json", "```json\n{\"evidence\":[]}\n```", std::nullopt},
        {"bare fence", "```\n{\"evidence\":[]}\n```", std::nullopt},
        {"fence in capitals", "```JSON\n{\"evidence\":[]}\n```", invalid},
        {"fence not closed", "```json\n{\"evidence\":[]}\n", invalid},
        {"fence on one line", "```{\"evidence\":[]}```", invalid},
        {"another key", "{\"evidence\":[],\"note\":\"x\"}", invalid},
        {"key in capitals", "{\"Evidence\":[]}", invalid},
        {"extra item key after an invalid item", reply({item(" "), item("river", ",\"page\":1")}), invalid},
        {"null occurrence", reply({item("river", ",\"occurrence\":null")}), invalid},
        {"relation in capitals", reply({"{\"quote\":\"river\",\"relation\":\"Direct\",\"reason\":\"r\"}"}), invalid},
        {"blank reason", reply({item("end"), "{\"quote\":\"end\",\"relation\":\"direct\",\"reason\":\"  \"}"}),
         Failure(Failure::Case::invalidEvidence, 1)},
        {"negative occurrence", reply({item("river", ",\"occurrence\":-1")}), Failure(Failure::Case::invalidEvidence, 0)},
        {"twice without occurrence", reply({item("river")}), Failure(Failure::Case::ambiguousQuote, 0)},
        {"second occurrence", reply({item("river", ",\"occurrence\":1")}), std::nullopt, {{15, 20}}},
        {"third occurrence", reply({item("river", ",\"occurrence\":2")}), Failure(Failure::Case::quoteNotFound, 0)},
        {"crosses into the context after", reply({item("end aft")}), std::nullopt, {{28, 35}}},
        {"starts in the context after", reply({item("fter")}), Failure(Failure::Case::quoteNotFound, 0)},
        {"differs in case", reply({item("the river. The")}), Failure(Failure::Case::quoteNotFound, 0)},
        {"precomposed against combining", reply({item(QStringLiteral("Caf\u00E9"))}), Failure(Failure::Case::quoteNotFound, 0)},
        {"ends before a combining accent", reply({item("Cafe")}), Failure(Failure::Case::quoteNotFound, 0)},
        {"leading space kept", reply({item(" end")}), std::nullopt, {{27, 31}}},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const std::vector<ResearchEvidence> evidence = ResearchEngine::parseExtraction(c.reply, chunk, source);
            EXPECT_FALSE(c.failure) << "accepted";
            ASSERT_EQ(evidence.size(), c.ranges.size());
            for (std::size_t i = 0; i < evidence.size(); ++i) {
                EXPECT_EQ(evidence[i].startUTF16Offset, c.ranges[i].first);
                EXPECT_EQ(evidence[i].endUTF16Offset, c.ranges[i].second);
                EXPECT_EQ(evidence[i].quote, source.text.mid(c.ranges[i].first, c.ranges[i].second - c.ranges[i].first));
                EXPECT_EQ(evidence[i].id, ResearchEngine::evidenceID(source, c.ranges[i].first, evidence[i].quote.size()));
                EXPECT_EQ(evidence[i].sourceDigest, source.digest);
                EXPECT_EQ(evidence[i].contextBefore, source.text.left(c.ranges[i].first));
            }
        } catch (const Failure& failure) {
            ASSERT_TRUE(c.failure) << failure.what();
            EXPECT_EQ(failure, *c.failure) << failure.what();
        }
    }
    EXPECT_EQ(Failure(Failure::Case::quoteNotFound, 0).message(),
              "Quotation 1 could not be verified exactly in the source. This section remains unprocessed.");
}

TEST(ResearchExtraction, TheSameRangeTwiceKeepsOnePassageAndPrefersDirect)
{
    const ResearchSource source = researchSource("a river here");
    const ResearchChunk chunk = onlyChunk(source);
    auto twice = [&](const char* first, const char* second) {
        return ResearchEngine::parseExtraction(
            QString("{\"evidence\":[{\"quote\":\"river\",\"relation\":\"%1\",\"reason\":\"one\"},"
                    "{\"quote\":\"river\",\"relation\":\"%2\",\"reason\":\"two\"}]}").arg(first, second),
            chunk, source);
    };
    const auto upgraded = twice("indirect", "direct");
    ASSERT_EQ(upgraded.size(), 1u);
    EXPECT_EQ(upgraded[0].relation, ResearchRelation::direct);
    EXPECT_EQ(upgraded[0].reason, "two");
    const auto kept = twice("direct", "indirect");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].reason, "one");

    ResearchChunk stale = chunk;
    stale.text = "a river hero";
    EXPECT_THROW(ResearchEngine::parseExtraction("{\"evidence\":[]}", stale, source), Failure);
}

TEST(ResearchEngineCounts, CandidatesOverlapAndStartInsideTheCore)
{
    using C = ResearchEngine::Candidate;
    EXPECT_EQ(ResearchEngine::quoteCandidates("aa", "aaa", 3), (std::vector<C>{{0, 2}, {1, 2}}));
    EXPECT_EQ(ResearchEngine::quoteCandidates("aa", "aaa", 1), (std::vector<C>{{0, 2}}));
    EXPECT_TRUE(ResearchEngine::quoteCandidates("aa", "aaa", 0).empty());
}

struct CountCase {
    QString term;
    QString text;
    bool caseSensitive;
    qint64 count;
};

TEST(ResearchEngineCounts, WholeWordsAndPhrasesAreCountedWithOverlaps)
{
    const QString apostrophes[] = {"'", QStringLiteral("\u2019"), QStringLiteral("\u02BC")};
    const QString hyphens[] = {"-", QStringLiteral("\u2010"), QStringLiteral("\u2011")};
    std::vector<CountCase> cases = {
        {"  Cat  ", "cat Cat CAT", false, 3},
        {"Cat", "cat Cat CAT", true, 1},
        {"cat", "cats concatenate cat_food 2cat", false, 0},
        {"cat", "cat. (cat) cat!", false, 3},
        {"cat", "'cat'", false, 1},
        {"cat", "cat- x", false, 1},
        {"cat", QStringLiteral("cat\u0301"), false, 0},
        {"a a", "a a a", false, 2},
        {"aa", "aaa", false, 0},
        {"#tag", "x#tag", false, 1},
        {"cat", QString::fromUtf8("\xF0\x9D\x90\x80") + "cat", false, 0}, // a letter outside the BMP
        {QString::fromUtf8("кот"), QString::fromUtf8("Кот КОТ котёл"), false, 2},
        {QString::fromUtf8("ёж"), QString::fromUtf8("еж ёж"), false, 1},
        {QString::fromUtf8("σοφία"), QString::fromUtf8("ΣΟΦΊΑ σοφία"), false, 2},
        {QString::fromUtf8("İstanbul"), QString::fromUtf8("İSTANBUL istanbul"), false, 1},
        {QString::fromUtf8("straße"), QString::fromUtf8("STRASSE Straße STRAẞE"), false, 2},
    };
    for (const QString& joiner : apostrophes) {
        cases.push_back({"cat", "cat" + joiner + "s", false, 0});
        cases.push_back({"cat", "l" + joiner + "cat", false, 0});
    }
    for (const QString& joiner : hyphens) {
        cases.push_back({"cat", "cat" + joiner + "like", false, 0});
        cases.push_back({"cat", "wild" + joiner + "cat", false, 0});
    }
    for (const CountCase& c : cases) {
        SCOPED_TRACE((c.term + " in " + c.text).toStdString());
        const ResearchSource source = researchSource(c.text);
        const ResearchCountResult result = ResearchEngine::countResult(c.term, {source, source}, c.caseSensitive);
        EXPECT_EQ(result.term, c.term.trimmed());
        ASSERT_EQ(result.counts.size(), 1u);
        EXPECT_EQ(result.counts[0].count, c.count);
    }
    EXPECT_TRUE(ResearchEngine::countResult("x", {}, false).counts.empty());
    for (const QString& term : {QStringLiteral("!!!"), QStringLiteral("\u2014"), QStringLiteral("   ")}) {
        try {
            ResearchEngine::countResult(term, {researchSource("x")}, false);
            ADD_FAILURE() << "counted " << term.toStdString();
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.failureCase(), Failure::Case::emptyTerm);
            EXPECT_EQ(failure.message(), "Enter a word or phrase containing letters or numbers.");
        }
    }
}

} // namespace
} // namespace qm
