// SPDX-License-Identifier: GPL-3.0-or-later
// The plan's reply shape read by llama.cpp's own grammar sampler, as the
// engine holds a model to it: every text is fed byte by byte over a tiny
// model's vocabulary, each byte checked against the grammar before it is
// taken, and the text counts as produced only if the end of the turn may
// follow its last byte. Valid plans of every operation can be produced (and
// the planner takes them); replies outside the plan's schema cannot; plans
// of the schema that the validation refuses can, and are left to it.
#include "llm/GrammarOverBytes.h"
#include "research/ResearchFixtures.h"
#include "research/statistics/ResearchRequestPlanner.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

const QString diaryID = u"11111111-2222-4333-8444-555555555555"_qs;
const QString estuaryID = u"66666666-7777-4888-8999-AAAAAAAAAAAA"_qs;

// The plan object of the schema's defaults with `fields` in place of theirs,
// written compactly in the schema's order, as the system prompt shows it.
QString plan(const QString& operation, const QString& fields = {})
{
    QString text = uR"({"operation":"%1","terms":[],"includeTotalWords":false,"caseSensitive":false,)"
                   uR"("matchingMode":"exact","termForms":[],"excludedForms":[],"sourceIDs":null,"sections":null,)"
                   uR"("analyzeAfterCount":false,"clarification":null,"resolvedQuestion":null})"_qs.arg(operation);
    for (const QString& field : fields.split(u'|', Qt::SkipEmptyParts)) {
        const QString key = field.left(field.indexOf(u':'));
        const qsizetype start = text.indexOf(key + u':');
        const qsizetype end = text.indexOf(QRegularExpression(uR"(,"[a-zA-Z]+":|\}$)"_qs), start + key.size() + 1);
        text.replace(start, end - start, field);
    }
    return text;
}

// A model's reply, planned with or without saved passages.
struct ReplyCase {
    const char* name;
    QString reply;
    bool savedPassages = false;
};

class ResearchPlanReplyGrammarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { reader = std::make_unique<test::GrammarOverBytes>(); }
    static void TearDownTestSuite() { reader.reset(); }

    static bool produces(const QString& grammar, const QString& text) { return reader->produces(grammar, text); }

    std::vector<ResearchSource> sources()
    {
        ResearchSource diary = test::researchSource(u"March 3. A heron stood in the reeds."_qs, diaryID);
        diary.sections = {{u"March"_qs, 0, 8, std::nullopt, std::nullopt}};
        return {diary, test::researchSource(u"The grey heron nests along the river."_qs, estuaryID)};
    }

    static inline std::unique_ptr<test::GrammarOverBytes> reader;
};

TEST_F(ResearchPlanReplyGrammarTest, ValidPlansOfEveryOperationCanBeWrittenAndThePlannerTakesThem)
{
    const std::vector<ReplyCase> cases = {
        {"a count of two terms", plan(u"count"_qs, uR"("terms":["heron","marsh"])"_qs)},
        {"the total word count", plan(u"count"_qs, uR"("includeTotalWords":true)"_qs)},
        {"the total and a term", plan(u"count"_qs, uR"("includeTotalWords":true|"terms":["heron"])"_qs)},
        {"a count in one section with grouped forms, Cyrillic and an escape",
         plan(u"count"_qs, uR"("terms":["дом"]|"caseSensitive":true|"matchingMode":"customForms"|)"
                           uR"("termForms":[{"term":"дом","forms":["дом","дома"]}]|"excludedForms":["\"Дом\""]|)"
                           uR"("sourceIDs":["%1"]|"sections":[{"sourceID":"%1","sectionIndex":0}]|)"
                           uR"("analyzeAfterCount":true)"_qs.arg(diaryID))},
        {"a count by word forms", plan(u"count"_qs, uR"("terms":["война"]|"matchingMode":"wordForms")"_qs)},
        {"an answer over one source, restated",
         plan(u"answer"_qs, uR"("sourceIDs":["%1"]|"resolvedQuestion":"What happened to the path?")"_qs.arg(estuaryID))},
        {"a collection", plan(u"collect"_qs)},
        {"a clarification", plan(u"clarify"_qs, uR"("clarification":"Which chapter do you mean?")"_qs)},
        {"an analysis of saved passages", plan(u"analyze"_qs), true},
        {"an empty source list, read as every source", plan(u"answer"_qs, uR"("sourceIDs":[])"_qs)},
        {"pretty-printed, as a model often writes it",
         u"{\n  \"operation\": \"count\",\n  \"terms\": [\"heron\"],\n  \"includeTotalWords\": false,\n"
         u"  \"caseSensitive\": false,\n  \"matchingMode\": \"exact\",\n  \"termForms\": [],\n"
         u"  \"excludedForms\": [],\n  \"sourceIDs\": null,\n  \"sections\": null,\n"
         u"  \"analyzeAfterCount\": false,\n  \"clarification\": null,\n  \"resolvedQuestion\": null\n}"_qs},
    };
    for (const ReplyCase& c : cases) {
        EXPECT_TRUE(produces(ResearchRequestPlanner::replyGrammar(sources(), c.savedPassages), c.reply))
            << c.name << ": " << c.reply.toStdString();
        try {
            ResearchRequestPlanner::decodeReply(c.reply, sources(), c.savedPassages);
        } catch (const std::exception& error) {
            ADD_FAILURE() << c.name << ": the planner refused it: " << error.what();
        }
    }
}

TEST_F(ResearchPlanReplyGrammarTest, RepliesOutsideThePlansSchemaCannotBeWritten)
{
    const QString count = plan(u"count"_qs, uR"("terms":["heron"])"_qs);
    const std::vector<ReplyCase> cases = {
        {"prose after the plan", count + u"\n\nThis plan counts herons."_qs},
        {"prose before the plan", u"Here is the plan: "_qs + count},
        {"the plan in a code fence", u"```json\n"_qs + count + u"\n```"_qs},
        {"an operation of its own", plan(u"summarize"_qs)},
        {"an analysis with no saved passages", plan(u"analyze"_qs)},
        {"a matching mode of its own", plan(u"count"_qs, uR"("terms":["heron"]|"matchingMode":"fuzzy")"_qs)},
        {"terms as one text", plan(u"count"_qs, uR"("terms":"heron")"_qs)},
        {"a boolean as a text", plan(u"count"_qs, uR"("terms":["heron"]|"caseSensitive":"no")"_qs)},
        {"33 terms", plan(u"count"_qs, u"\"terms\":[\"a\""_qs + u",\"a\""_qs.repeated(32) + u"]"_qs)},
        {"a source that was not supplied",
         plan(u"answer"_qs, uR"("sourceIDs":["99999999-2222-4333-8444-555555555555"])"_qs)},
        {"a section index as a text",
         plan(u"count"_qs, uR"("terms":["heron"]|"sections":[{"sourceID":"%1","sectionIndex":"0"}])"_qs.arg(diaryID))},
        {"a section with a key of its own",
         plan(u"count"_qs, uR"("terms":["heron"]|"sections":[{"sourceID":"%1","sectionIndex":0,"title":"March"}])"_qs
                               .arg(diaryID))},
        {"a form group without its forms",
         plan(u"count"_qs, uR"("terms":["heron"]|"matchingMode":"customForms"|"termForms":[{"term":"heron"}])"_qs)},
        {"an empty term", plan(u"count"_qs, uR"("terms":[""])"_qs)},
        {"a term opening with a blank", plan(u"count"_qs, uR"("terms":[" heron"])"_qs)},
        {"a key of its own", count.chopped(1) + uR"(,"answer":"Twice"})"_qs},
        {"a plan missing the schema's keys", uR"({"operation":"count","terms":["heron"]})"_qs},
        {"the keys out of the schema's order",
         QString(count).replace(uR"("terms":["heron"],"includeTotalWords":false)"_qs,
                                uR"("includeTotalWords":false,"terms":["heron"])"_qs)},
    };
    for (const ReplyCase& c : cases) {
        EXPECT_FALSE(produces(ResearchRequestPlanner::replyGrammar(sources(), c.savedPassages), c.reply))
            << c.name << ": " << c.reply.toStdString();
    }
    // With no sources supplied, nothing can be selected.
    EXPECT_FALSE(produces(ResearchRequestPlanner::replyGrammar({}, false),
                          plan(u"answer"_qs, uR"("sourceIDs":["%1"])"_qs.arg(diaryID))));
    EXPECT_TRUE(produces(ResearchRequestPlanner::replyGrammar({}, false), plan(u"answer"_qs)));
}

// How the keys bear on one another is the validation's to judge: such plans
// can be written, and the planner refuses them with the message its repair
// round hands back to the model.
TEST_F(ResearchPlanReplyGrammarTest, PlansOfTheSchemaThatTheValidationRefusesAreLeftToIt)
{
    const std::vector<ReplyCase> cases = {
        {"a count with no terms and no total", plan(u"count"_qs)},
        {"an answer carrying count terms", plan(u"answer"_qs, uR"("terms":["heron"])"_qs)},
        {"an answer with a clarification", plan(u"answer"_qs, uR"("clarification":"Which one?")"_qs)},
        {"a clarify with no question", plan(u"clarify"_qs)},
        {"an analysis that selects sources", plan(u"analyze"_qs, uR"("sourceIDs":["%1"])"_qs.arg(diaryID)), true},
        {"form groups without customForms",
         plan(u"count"_qs, uR"("terms":["heron"]|"termForms":[{"term":"heron","forms":["herons"]}])"_qs)},
    };
    for (const ReplyCase& c : cases) {
        EXPECT_TRUE(produces(ResearchRequestPlanner::replyGrammar(sources(), c.savedPassages), c.reply))
            << c.name << ": " << c.reply.toStdString();
        EXPECT_THROW(ResearchRequestPlanner::decodeReply(c.reply, sources(), c.savedPassages),
                     ResearchRequestPlanner::InvalidPlan)
            << c.name;
    }
}

} // namespace
} // namespace qm
