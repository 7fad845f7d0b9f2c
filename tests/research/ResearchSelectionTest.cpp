// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchEngine.h"
#include "research/ResearchFixtures.h"
#include "research/ResearchPassageSelector.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using ResearchEngine::Failure;
using test::researchSource;
namespace Selector = ResearchPassageSelector;

ResearchChunk chunkOf(const ResearchSource& source, qint64 coreEnd)
{
    ResearchChunk chunk{ResearchEngine::chunkID(source, 0, coreEnd), source.id, 0, source.text.left(coreEnd), 0, coreEnd,
                        QString(), source.text.mid(coreEnd)};
    return chunk;
}

std::vector<qint64> lengthsOf(const std::vector<Selector::Passage>& passages)
{
    std::vector<qint64> out;
    for (const auto& p : passages)
        out.push_back(p.end - p.start);
    return out;
}

TEST(ResearchPassages, PassagesEndAtParagraphsSentencesWhiteSpaceOrFiveHundredCharacters)
{
    struct Case {
        const char* name;
        QString text;
        std::vector<qint64> lengths;
    };
    const std::vector<Case> cases = {
        {"nothing", QString(), {}},
        {"paragraph breaks", "ab\n\n\n\nc", {4, 2, 1}},
        {"1,200 characters without white space", QString(1200, u'x'), {500, 500, 200}},
        {"a full stop at 350", QString(349, u'x') + ".   " + QString(346, u'y'), {353, 346}},
        {"a sentence end before character 200 is ignored", QString(100, u'x') + ". " + QString(598, u'y'), {500, 200}},
        {"the last white space of the stretch", QString(300, u'x') + " " + QString(399, u'y'), {301, 399}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ResearchSource source = researchSource(c.text);
        const auto passages = Selector::passages(chunkOf(source, c.text.size()));
        EXPECT_EQ(lengthsOf(passages), c.lengths);
        qint64 at = 0;
        for (std::size_t i = 0; i < passages.size(); ++i) {
            EXPECT_EQ(passages[i].id, "P" + QString::number(i + 1));
            EXPECT_EQ(passages[i].start, at);
            EXPECT_EQ(passages[i].text, c.text.mid(at, passages[i].end - at));
            at = passages[i].end;
        }
    }
    // A passage that starts three units before the end of the core is a core passage.
    const ResearchSource source = researchSource(QString(497, u'x') + " abc" + "def");
    const auto split = Selector::passages(chunkOf(source, 501));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_TRUE(split[1].inCore);
    EXPECT_EQ(split[1].start, 498);
}

TEST(ResearchPassages, ThePromptListsCoreAndContextPassagesWithTheirSections)
{
    const ResearchSource source = researchSource("One.\n\nTwo/three.\n\nAfter.");
    const ResearchChunk chunk = chunkOf(source, 18);
    const std::vector<ResearchSourceSection> sections = {
        {QString(400, u't'), 0, 6, 3, "path"}, {"touching", 18, 30, {}, {}}, {"Second", 6, 17, {}, {}}};
    const QString prompt = Selector::selectionPrompt("topic", chunk, sections);
    EXPECT_TRUE(prompt.startsWith("Collect source evidence relevant directly or indirectly to TOPIC in DATA."));
    const qsizetype dataAt = prompt.indexOf("DATA:\n{");
    EXPECT_TRUE(prompt.left(dataAt).endsWith("this complete list: P1, P2.\nContext-only IDs (cannot start a selection): P3.\n"
                                             "Never invent an ID. Context can clarify the core but cannot supply a "
                                             "separate selection by itself.\n"
                                             "Re-read the eligible passages for all relevant evidence about the requested "
                                             "subject. For every reason,\n"
                                             "check that the selected text supports it and that the attributes belong to "
                                             "the correct subject.\n"
                                             "Each record's id labels ONLY the text in that same record. Select the ID of "
                                             "the record containing the actual\n"
                                             "description, not the preceding introduction. If a sentence or description "
                                             "crosses records, include the whole\n"
                                             "range needed to support your reason. followingContext is a separate list "
                                             "and cannot start a selection.\n"));
    EXPECT_EQ(prompt.left(dataAt).count(u'\n'), 25 + 7);
    const QString expectedData = QStringLiteral(
        "{\n  \"contextBefore\" : \"\",\n  \"corePassages\" : [\n    {\n      \"id\" : \"P1\",\n"
        "      \"sourceSections\" : [\n        {\n          \"endInPassageUTF16\" : 6,\n          \"page\" : 3,\n"
        "          \"sectionIndex\" : 0,\n          \"startInPassageUTF16\" : 0,\n          \"title\" : \"%1\"\n"
        "        }\n      ],\n      \"text\" : \"One.\\n\\n\"\n    },\n    {\n      \"id\" : \"P2\",\n"
        "      \"sourceSections\" : [\n        {\n          \"endInPassageUTF16\" : 11,\n          \"sectionIndex\" : 2,\n"
        "          \"startInPassageUTF16\" : 0,\n          \"title\" : \"Second\"\n        }\n      ],\n"
        "      \"text\" : \"Two\\/three.\\n\\n\"\n    }\n  ],\n  \"followingContext\" : [\n    {\n      \"id\" : \"P3\",\n"
        "      \"sourceSections\" : [\n        {\n          \"endInPassageUTF16\" : 6,\n          \"sectionIndex\" : 1,\n"
        "          \"startInPassageUTF16\" : 0,\n          \"title\" : \"touching\"\n        }\n      ],\n"
        "      \"text\" : \"After.\"\n    }\n  ],\n  \"topic\" : \"topic\"\n}").arg(QString(180, u't'));
    EXPECT_EQ(prompt.mid(dataAt + 6).toStdString(), expectedData.toStdString());

    const ResearchSource empty = researchSource("x");
    ResearchChunk nothing = chunkOf(empty, 1);
    nothing.text.clear();
    const QString emptyPrompt = Selector::selectionPrompt("t", nothing, {});
    EXPECT_TRUE(emptyPrompt.contains("this complete list: .\nContext-only IDs (cannot start a selection): none.\n"));
    EXPECT_TRUE(emptyPrompt.endsWith("\"corePassages\" : [],\n  \"followingContext\" : [],\n  \"topic\" : \"t\"\n}"));
    EXPECT_EQ(Selector::selectionFeedback("{\"evidence\":[{\"first\":\"P1\",\"last\":\"P1\",\"relation\":\"direct\",\"reason\":\"r\"}]}", nothing),
              "Selection 1: first or last is not an exact passage ID from DATA. Allowed first IDs: . Allowed last IDs: . "
              "first must not follow last. Use only the keys first, last, relation, reason; relation is direct or "
              "indirect and reason must be nonempty.");
}

TEST(ResearchPassages, SelectionsBecomeVerifiedPassagesOrOneExactFailure)
{
    // Core: "Alpha one.\n\n" "Beta two.\n\n"; context after: "Gamma."
    const ResearchSource source = researchSource("Alpha one.\n\nBeta two.\n\nGamma.");
    const ResearchChunk chunk = chunkOf(source, 23);
    auto item = [](const char* first, const char* last, const char* relation = "direct", const char* reason = "why",
                   const char* extra = "") {
        return QString("{\"first\":\"%1\",\"last\":\"%2\",\"relation\":\"%3\",\"reason\":\"%4\"%5}")
            .arg(first, last, relation, reason, extra);
    };
    auto reply = [](const QStringList& items) { return "{\"evidence\":[" + items.join(',') + "]}"; };
    const QString rules = "Allowed first IDs: P1, P2. Allowed last IDs: P1, P2, P3. first must not follow last. Use only "
                          "the keys first, last, relation, reason; relation is direct or indirect and reason must be nonempty.";
    struct Case {
        const char* name;
        QString reply;
        std::optional<Failure> failure;
        QString feedback;
    };
    const Failure invalid(Failure::Case::invalidResponse);
    const std::vector<Case> cases = {
        {"fenced empty envelope", "  ```json\n{\"evidence\":[]}\n```\n", std::nullopt, rules},
        {"prose around", "Sure: {\"evidence\":[]}", invalid,
         "Return one JSON object with only an evidence array, not commentary or incomplete JSON. " + rules},
        {"second top-level key", "{\"evidence\":[],\"x\":1}", invalid,
         "Return one JSON object with only an evidence array, not commentary or incomplete JSON. " + rules},
        {"fifth key", reply({item("P1", "P1", "direct", "why", ",\"page\":1")}), Failure(Failure::Case::invalidEvidence, 0),
         "Selection 1: incorrect fields. " + rules},
        {"unknown id", reply({item("P1", "P1"), item("P9", "P9")}), Failure(Failure::Case::invalidEvidence, 1),
         "Selection 2: first or last is not an exact passage ID from DATA. " + rules},
        {"starts in the context", reply({item("P3", "P3")}), Failure(Failure::Case::invalidEvidence, 0),
         "Selection 1: starts in context-only text. Read core passages again; do not save a range starting outside the core. " + rules},
        {"reversed", reply({item("P2", "P1")}), Failure(Failure::Case::invalidEvidence, 0), "Selection 1: the range is reversed. " + rules},
        {"capital relation", reply({item("P1", "P1", "Direct")}), Failure(Failure::Case::invalidEvidence, 0),
         "Selection 1: invalid relation. " + rules},
        {"blank reason", reply({item("P1", "P1", "direct", " ")}), Failure(Failure::Case::invalidEvidence, 0),
         "Selection 1: missing explanation of relevance. " + rules},
        {"core into context", reply({item("P2", "P3")}), std::nullopt, rules},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Selector::selectionFeedback(c.reply, chunk), c.feedback);
        try {
            Selector::parseSelection(c.reply, chunk, source);
            EXPECT_FALSE(c.failure) << "accepted";
        } catch (const Failure& failure) {
            ASSERT_TRUE(c.failure) << failure.what();
            EXPECT_EQ(failure, *c.failure);
        }
    }
    const auto intoContext = Selector::parseSelection(reply({item("P2", "P3")}), chunk, source);
    ASSERT_EQ(intoContext.size(), 1u);
    EXPECT_EQ(intoContext[0].quote, "Beta two.\n\nGamma.");
    EXPECT_EQ(intoContext[0].startUTF16Offset, 12);
    EXPECT_EQ(intoContext[0].id, ResearchEngine::evidenceID(source, 12, 17));
    EXPECT_EQ(intoContext[0].contextBefore, "Alpha one.\n\n");

    const auto merged = Selector::parseSelection(reply({item("P1", "P1", "indirect", "one"), item("P1", "P1", "direct", "two")}), chunk, source);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].relation, ResearchRelation::direct);
    EXPECT_EQ(merged[0].reason, "two");
    const auto kept = Selector::parseSelection(reply({item("P1", "P1", "direct", "one"), item("P1", "P1", "indirect", "two")}), chunk, source);
    EXPECT_EQ(kept[0].reason, "one");

    ResearchChunk stale = chunk;
    stale.text[0] = u'a';
    EXPECT_THROW(Selector::parseSelection("{\"evidence\":[]}", stale, source), Failure);
}

} // namespace
} // namespace qm
