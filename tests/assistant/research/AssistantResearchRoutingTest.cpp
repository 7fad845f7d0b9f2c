// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/AssistantResearchRouting.h"

#include "base/text/Graphemes.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

namespace Routing = AssistantResearchRouting;

// Reads the record directly, without `followupContext`, so a test can check the raw members. If
// the text after the prefix is not valid JSON, Qt yields an empty object and not an error.
QJsonObject jsonOf(const QString& prompt)
{
    return QJsonDocument::fromJson(prompt.mid(Routing::followupPrefix.size()).toUtf8()).object();
}

TEST(AssistantResearchRoutingTest, AFirstFollowUpCarriesItsQuestionAndDecodesBack)
{
    const std::optional<QString> prompt = Routing::followupPrompt(u"Where is the river/lake?"_qs, u"In the north."_qs,
                                                                  std::nullopt, u"And the south?"_qs, std::nullopt);
    ASSERT_TRUE(prompt);
    // Sorted keys, no spaces, "/" as it is, no absent optional members.
    EXPECT_EQ(*prompt, Routing::followupPrefix
                           + u"{\"latestReply\":\"And the south?\",\"originalQuestion\":\"Where is the river/lake?\","
                             "\"previousAnswer\":\"In the north.\"}"_qs);
    const std::optional<Routing::FollowupContext> context = Routing::followupContext(*prompt);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->originalQuestion, u"Where is the river/lake?"_qs);
    // The question was not itself a follow-up, so there is no earlier reply to carry. The member
    // is left out of the JSON and decodes as absent, not as an empty string.
    EXPECT_FALSE(context->previousReply);
    EXPECT_EQ(context->previousAnswer, u"In the north."_qs);
    EXPECT_EQ(context->latestReply, u"And the south?"_qs);
}

TEST(AssistantResearchRoutingTest, AChainKeepsItsFirstQuestionUnlessAPlanRestatedIt)
{
    const QString first = *Routing::followupPrompt(u"Rivers?"_qs, u"Two."_qs, std::nullopt, u"Which?"_qs,
                                                   AssistantResearchMode::collect);
    // The question passed in is itself an encoded follow-up. It is decoded first: "Rivers?" stays
    // the original question, and its latest reply "Which?" moves to `previousReply`. Without this,
    // each round would nest one prompt inside the next.
    const QString second =
        *Routing::followupPrompt(first, u"The Don and the Volga."_qs, std::nullopt, u"Longer one?"_qs, std::nullopt);
    const auto context = Routing::followupContext(second);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->originalQuestion, u"Rivers?"_qs);
    EXPECT_EQ(context->previousReply, u"Which?"_qs);
    EXPECT_EQ(context->latestReply, u"Longer one?"_qs);
    EXPECT_EQ(Routing::followupContext(first)->selectedMode, u"collect"_qs);

    ResearchRequestPlan plan;
    plan.operation = ResearchRequestPlan::Operation::collect;
    plan.resolvedQuestion = u"Which rivers are named?"_qs;
    // A plan with a resolved question replaces the original one, so "Rivers?" gives way to the
    // restated text from here on.
    const QString planned = *Routing::followupPrompt(second, u"…"_qs, plan, u"Again"_qs, AssistantResearchMode::analyze);
    const auto restated = Routing::followupContext(planned);
    ASSERT_TRUE(restated);
    EXPECT_EQ(restated->originalQuestion, u"Which rivers are named?"_qs);
    EXPECT_EQ(restated->acceptedPlan, plan);
    // The plan is embedded as a JSON object and not as a string of escaped JSON, so it can be
    // compared with `toJson` directly.
    EXPECT_EQ(jsonOf(planned).value(u"acceptedPlan"_qs).toObject(), plan.toJson());

    // A question that only looks like a follow-up is an ordinary question.
    const QString broken = Routing::followupPrefix + u"{broken"_qs;
    EXPECT_EQ(Routing::followupContext(*Routing::followupPrompt(broken, u"a"_qs, std::nullopt, u"b"_qs, std::nullopt))
                  ->originalQuestion,
              broken);
}

TEST(AssistantResearchRoutingTest, TheAnswerIsShortenedToFitAndNothingComesOfWhatCannotFit)
{
    // The limits are checked in graphemes, what a reader sees as one character, and not in UTF-16
    // units.
    const auto length = [](const QString& text) { return graphemeCount(text); };
    const QString longAnswer(5000, u'a');
    const QString prompt = *Routing::followupPrompt(u"Q"_qs, longAnswer, std::nullopt, u"R"_qs, std::nullopt);
    // The answer is cut from 5000 to 1000 characters even though a longer one would still fit into
    // the prompt.
    EXPECT_EQ(Routing::followupContext(prompt)->previousAnswer, QString(1000, u'a'));

    // Escaping makes every quotation mark and line break two characters.
    const QString question(2500, u'q');
    const QString escaped = QString(1000, u'"');
    // The question takes 2500 characters and the 1000 escaped quotation marks 2000, already over
    // 4000 together. The answer must shrink to 700 marks or fewer, and each step of 100 marks
    // frees 200 characters.
    const QString fitted = *Routing::followupPrompt(question, escaped, std::nullopt, u"R"_qs, std::nullopt);
    EXPECT_LE(length(fitted), 4000);
    const QString kept = Routing::followupContext(fitted)->previousAnswer.value_or(QString());
    EXPECT_EQ(kept.size() % 100, 0);
    EXPECT_GT(kept.size(), 0);
    EXPECT_GT(length(fitted) + 200, 4000); // shrunk in steps of 100, no further

    // Besides the question, the JSON alone needs 61 characters with an empty answer: 3950 + 61 =
    // 4011. The question is not shortened to make room, so no prompt is given.
    EXPECT_FALSE(Routing::followupPrompt(QString(3950, u'q'), u"a"_qs, std::nullopt, u"r"_qs, std::nullopt));
    // Exactly full with an empty answer still gives a prompt.
    const QString bare = Routing::promptText({QString(), std::nullopt, std::nullopt, std::nullopt, QString(), u"r"_qs});
    // Each added "q" costs exactly one grapheme, so a question of this length fills the prompt to
    // 4000 and leaves nothing for "answer".
    const qsizetype room = 4000 - length(bare);
    const std::optional<QString> full =
        Routing::followupPrompt(QString(room, u'q'), u"answer"_qs, std::nullopt, u"r"_qs, std::nullopt);
    ASSERT_TRUE(full);
    EXPECT_EQ(length(*full), 4000);
    // The answer is present but empty. An absent one would not compare equal to a QString, and a
    // record without this member would not decode at all.
    EXPECT_EQ(Routing::followupContext(*full)->previousAnswer, QString());
}

TEST(AssistantResearchRoutingTest, OnlyAWellFormedRecordIsAContext)
{
    const QString prefix = Routing::followupPrefix;
    // Each case changes one thing in a complete record. Unknown members are tolerated, while a
    // missing required member, a wrong type or an unknown mode makes the whole record unreadable.
    const struct {
        QString json;
        bool reads;
    } cases[] = {
        {u"{\"originalQuestion\":\"q\",\"previousAnswer\":\"a\",\"latestReply\":\"r\",\"extra\":1}"_qs, true},
        {u"{\"originalQuestion\":\"q\",\"latestReply\":\"r\"}"_qs, false},
        {u"{\"originalQuestion\":\"q\",\"previousAnswer\":\"a\",\"latestReply\":2}"_qs, false},
        {u"{\"originalQuestion\":\"q\",\"previousAnswer\":\"a\",\"latestReply\":\"r\",\"selectedMode\":\"x\"}"_qs, false},
        {u"{\"originalQuestion\":\"q\",\"previousAnswer\":\"a\",\"latestReply\":\"r\",\"acceptedPlan\":\"p\"}"_qs, false},
        {u"[]"_qs, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Routing::followupContext(prefix + c.json).has_value(), c.reads) << c.json.toStdString();
    // The record is complete, but without the prefix it is just text that a user might have typed.
    EXPECT_FALSE(Routing::followupContext(u"{\"originalQuestion\":\"q\",\"previousAnswer\":\"a\",\"latestReply\":\"r\"}"_qs));
}

} // namespace
} // namespace qm::test
