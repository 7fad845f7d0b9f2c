// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CancellationError.h"
#include "base/Json.h"
#include "research/AssistantResearchRouting.h"
#include "research/ResearchFailure.h"
#include "research/ResearchFixtures.h"
#include "research/statistics/ResearchCountIntentPatterns.h"
#include "research/statistics/ResearchMatchingCountResult.h"
#include "research/statistics/ResearchPatternList.h"
#include "research/statistics/ResearchRequestPlanner.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

namespace Planner = ResearchRequestPlanner;
using Plan = ResearchRequestPlan;

// Checks how a typed request turns into a plan. countTerm recognises simple count requests by
// pattern, plan() asks the model about the rest and allows one repair, and decodeReply reads
// replies strictly. Patterns for counting intent and the lookup of an earlier count for a
// collection's topic are covered as well. In the planning tests ScriptedModel takes the model's
// place: it hands out replies in order and records each user message, so a test can check both the
// wording and the number of calls.
TEST(ResearchRequestPlanner, CountTermFindsTheTermOfASimpleCountRequest)
{
    struct Case {
        const char* request;
        // nullopt means that the pre-parse does not recognise the request.
        std::optional<QString> term;
    };
    const Case cases[] = {
        {"Сколько раз встречается слово «война» в книге?", "война"},
        {"Сколько раз встречается слово « война » в книге?", "война"}, // quotes go first, then the spaces
        {"Count the phrase «война и мир»", "война и мир"},
        {"How many times does the word truth appear in these texts?", "truth"},
        {"how many times is the phrase \"free will\" mentioned", "free will"},
        {"Please, count the occurrences of the word mother-in-law!", "mother-in-law"},
        {"пожалуйста посчитай слово дом в этой книге.", "дом"},
        {"Посчитай количество упоминаний слова ‘рок’", "рок"},
        {"¿Cuántas veces aparece la palabra paz?", "paz"},
        {"por favor, cuenta las menciones de la palabra “casa” en el libro", "casa"},
        {"   count the word   x   ", "x"},
        {"How often does truth appear?", std::nullopt},            // not a shape the pre-parse knows
        {"Count the word \"?!\"", std::nullopt},                   // the pattern matches, the term is no word
        {"Count the word war. Then explain it.", std::nullopt},    // a second sentence
        {"Could you count the word war?", std::nullopt},           // the shape must start the text
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Planner::countTerm(QString::fromUtf8(c.request)), c.term) << c.request;
}

TEST(ResearchRequestPlanner, CountTermTakesRequestsOfAtMost4000Characters)
{
    // The padding sits between the words and the term, where trimming the ends cannot shorten it:
    // 14 characters of head, 3985 spaces and the "x" make 4000.
    const auto request = [](qsizetype characters) {
        const QString head = QStringLiteral("Count the word");
        return head + QString(characters - head.size() - 1, u' ') + u'x';
    };
    EXPECT_EQ(Planner::countTerm(request(4000)), QString("x"));
    EXPECT_EQ(Planner::countTerm(request(4001)), std::nullopt);
    // The sizes are pinned so that an entry missing from either table shows up here.
    EXPECT_EQ(Planner::countPatterns().size(), 10u);
    EXPECT_EQ(Planner::quotePairs().size(), 5u);
}

TEST(ResearchRequestPlanner, APatternThatDoesNotCompileIsLeftOutAndTheOthersKeepTheirOrder)
{
    // The middle pattern lacks its closing parenthesis and cannot compile; the other two surround
    // it to show that the gap closes without a change of order.
    const char16_t* const patterns[] = {u"one", u"(unclosed", u"thr\\p{L}e"};
    const std::vector<QRegularExpression> list =
        compiledPatternList("test", QString::fromUtf16(requestPatternPrefix), patterns, QStringLiteral("\\z"));
    ASSERT_EQ(list.size(), 2u);
    // The prefix takes up the polite opening, and the upper-case "ONE" shows that case is ignored.
    EXPECT_TRUE(list[0].match(QString::fromUtf8("Por favor, ONE")).hasMatch());
    EXPECT_TRUE(list[1].match(QString::fromUtf8(" ¿пожалуйста thr\u0435e")).hasMatch()); // a Cyrillic letter inside
    // The suffix \z ties the match to the end of the text, so the words after "three" prevent it.
    EXPECT_FALSE(list[1].match("three more").hasMatch());
}

TEST(ResearchCountIntent, CountingRequestsAreRecognisedAtTheStartOfTheText)
{
    struct Case {
        const char* text;
        bool counting;
    };
    // The opening of the text decides. Leading spaces and a polite word may come first, but "Could
    // you" may not, and "counting" does not pass for "count". No term is needed, unlike in
    // countTerm: "Сколько слов в книге?" is a counting request as well.
    const Case cases[] = {
        {"How many times is the word freedom used?", true},
        {"Сколько слов в книге?", true},
        {"¿Cuántas veces aparece la palabra paz?", true},
        {"Please count all the words in chapter two", true},
        {"  посчитай количество слов", true},
        {"What's the total word count?", true},
        {"Count how the author references Kant", true},
        {"cuenta las palabras", true},
        {"Could you count the words", false},
        {"counting references", false},
        {"What does the author say about Kant?", false},
    };
    EXPECT_EQ(researchCountIntentPatterns().size(), 9u);
    for (const Case& c : cases)
        EXPECT_EQ(isCountingRequest(QString::fromUtf8(c.text)), c.counting) << c.text;
}

// Each result gets a new random id, by which the test tells results with the same term apart. A
// source listed twice yields two entries.
ResearchCountResult countOf(const QString& term, bool caseSensitive, const std::vector<QUuid>& sources)
{
    ResearchCountResult result{QUuid::createUuid(), term, caseSensitive, {}, 10};
    for (const QUuid& id : sources)
        result.counts.push_back({id, 3});
    return result;
}

TEST(ResearchCountIntent, ACollectionFindsTheNewestCountThatAnswersItsTopic)
{
    const ResearchSource first = test::researchSource("a");
    const ResearchSource second = test::researchSource("b", "22222222-2222-4333-8444-555555555555");
    ResearchDossier dossier = test::researchDossier({first, second});
    dossier.topic = QString::fromUtf8("Сколько раз встречается слово «свобода»");
    const ResearchCountResult older = countOf(QString::fromUtf8("свобода"), false, {second.id, first.id});
    // Differs from the topic in case, lists the sources in another order than the older result and
    // repeats one. None of this may keep it from matching.
    const ResearchCountResult newest = countOf(QString::fromUtf8("Свобода"), false, {first.id, second.id, first.id});
    const ResearchCountResult sensitive = countOf(QString::fromUtf8("свобода"), true, {first.id, second.id});
    const ResearchCountResult partial = countOf(QString::fromUtf8("свобода"), false, {first.id});
    // Later entries are newer. The last two are passed over, one for being case-sensitive and one
    // for lacking the second source, so the choice falls on the later of the two that fit.
    dossier.counts = {older, newest, sensitive, partial};
    ASSERT_TRUE(matchingCountResult(dossier));
    EXPECT_EQ(matchingCountResult(dossier)->id, newest.id);

    dossier.counts = {partial};
    EXPECT_FALSE(matchingCountResult(dossier)); // counted before the second source came
    dossier.counts = {older};
    // This topic is no count request and gives no term to look for, so even a complete count does
    // not match.
    dossier.topic = "What does freedom mean here?";
    EXPECT_FALSE(matchingCountResult(dossier));
}

// The prompt is pinned by its number of lines, its opening, its ending and one example with
// Cyrillic text. An edit that adds or removes a line has to change the number below as well.
TEST(ResearchRequestPlanner, TheSystemPromptIsSentAsWritten)
{
    const QString& prompt = Planner::systemPrompt();
    EXPECT_EQ(prompt.count(u'\n'), 96); // 97 lines, none after the last
    EXPECT_TRUE(prompt.startsWith("You plan a source-based task for Quillmarsh's LOCAL tools."));
    EXPECT_TRUE(prompt.endsWith("- Conversational semantic tasks MUST have a resolvedQuestion that stands alone as the "
                                "current request."));
    EXPECT_TRUE(prompt.contains(QString::fromUtf8("termForms=[{\"term\":\"дом\",\"forms\":[\"дом\",\"дома\"]}]")));
}

// The text has one character for each section, so section s covers s to s + 1. Odd sections get
// their own index as the page and even ones have no page, which puts both cases into the metadata.
ResearchSource sourceWithSections(int index, int sections, const QString& titlePrefix)
{
    // Pads the index to eight digits, so 4 becomes 00000004 and each source has a distinct,
    // well-formed id.
    const QString id = QStringLiteral("%1-2222-4333-8444-555555555555").arg(index, 8, 10, QChar(u'0'));
    ResearchSource source = test::researchSource(QString(sections, u'a'), id);
    source.displayName = QStringLiteral("Book %1").arg(index);
    source.bibliography.title = QStringLiteral("Title %1").arg(index);
    for (int s = 0; s < sections; ++s)
        source.sections.push_back({titlePrefix + QString::number(s), s, s + 1, s % 2 ? std::optional<qint64>(s) : std::nullopt, {}});
    return source;
}

TEST(ResearchRequestPlanner, SectionsShareOneBudgetAcrossTheSources)
{
    const QString longTitle(170, u'T');
    // Three sources offer 600 sections with titles of more than 170 characters, over 100,000 in
    // all, which is more than the shared budget admits. The fourth has none.
    const std::vector<ResearchSource> sources = {sourceWithSections(1, 200, longTitle),
                                                 sourceWithSections(2, 200, longTitle),
                                                 sourceWithSections(3, 200, longTitle), sourceWithSections(4, 0, {})};
    const QString message = Planner::buildUserMessage("  What happens in chapter 2?\n", sources, true);
    // The raw text is compared before parsing, because the parsed object would no longer show the
    // order in which the keys were written.
    EXPECT_TRUE(message.startsWith("{\"SOURCE_METADATA\":[{\"name\":\"Book 1\",\"sectionCount\":200,"));
    const QJsonObject object = json::parseObject(message.toUtf8());
    EXPECT_EQ(object.value("USER_REQUEST").toString(), "What happens in chapter 2?");
    EXPECT_TRUE(object.value("hasSavedPassages").toBool());
    const QJsonArray entries = object.value("SOURCE_METADATA").toArray();
    ASSERT_EQ(entries.size(), 4);
    qint64 sectionBytes = 0;
    qsizetype listed = 0;
    for (const QJsonValue& entry : entries) {
        // Sections are measured one by one in compact form with escaped slashes. The sum is
        // comparable with the budget only if the planner measures them in the same form.
        for (const QJsonValue& section : entry.toObject().value("sections").toArray())
            sectionBytes += json::write(section, {.pretty = false, .escapeSlashes = true}).size();
        listed += entry.toObject().value("sections").toArray().size();
    }
    EXPECT_LE(sectionBytes, Planner::sectionBudgetBytes);
    // One section takes somewhat less than 250 bytes here, so the list must go on until about one
    // more section would no longer fit.
    EXPECT_GT(sectionBytes, Planner::sectionBudgetBytes - 250);
    EXPECT_LT(listed, 600);
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(entries[i].toObject().value("sectionMetadataComplete").toBool());
        // The count still gives the real number of sections where the list was cut, so the model
        // can tell that some are left out.
        EXPECT_EQ(entries[i].toObject().value("sectionCount").toInt(), 200);
    }
    const QJsonObject empty = entries[3].toObject();
    // Nothing was left out of a source without sections, so it counts as complete although the
    // others have used up the budget.
    EXPECT_TRUE(empty.value("sectionMetadataComplete").toBool());
    EXPECT_EQ(empty.value("sectionCount").toInt(), 0);
    EXPECT_EQ(empty.value("title").toString(), "Title 4");
    EXPECT_EQ(empty.value("sourceID").toString(), "00000004-2222-4333-8444-555555555555");
    const QJsonObject firstSection = entries[0].toObject().value("sections").toArray()[0].toObject();
    // Section 0 is even and so has no page; the key is written as null.
    EXPECT_TRUE(firstSection.value("page").isNull());
    // The prefix is exactly 170 characters long, so the title is expected whole, with its number
    // at the end.
    EXPECT_EQ(firstSection.value("title").toString(), longTitle.left(170) + "0");
}

// A model that answers from a script and remembers what it was asked.
struct ScriptedModel {
    // Functions rather than strings, so a reply can also throw or request a stop at the moment it
    // is asked for.
    std::vector<std::function<QString()>> replies;
    std::vector<QString> userMessages;

    // The callback keeps a pointer to this object, which must stay in place while planning runs. A
    // message is recorded before its reply is looked up, so the first call sees size 1 and takes
    // replies[0]. With two replies a third call finds 3 > 2 and throws, and a model without a
    // script throws on its first call.
    Planner::Complete complete()
    {
        return [this](const QString& system, const QString& user, std::stop_token) {
            // Runs on each call, so the repair round is held to the same system prompt.
            EXPECT_EQ(system, Planner::systemPrompt());
            userMessages.push_back(user);
            if (userMessages.size() > replies.size())
                throw std::logic_error("asked too often");
            return replies[userMessages.size() - 1]();
        };
    }
};

std::function<QString()> says(const QString& reply)
{
    // Captures the text by value, because the function is called long after the argument is gone.
    return [reply] { return reply; };
}

const std::vector<ResearchSource>& oneSource()
{
    // Built on first use and then shared, so the returned reference stays valid for the tests that
    // use it.
    static const std::vector<ResearchSource> sources{test::researchSource("The war and the peace.")};
    return sources;
}

// An empty result means that the work ended normally. Other exceptions pass through, so they
// cannot be mistaken for a refusal shown to the user.
QString failureMessage(const std::function<void()>& work)
{
    try {
        work();
    } catch (const ResearchFailure& failure) {
        return failure.message();
    }
    return {};
}

TEST(ResearchRequestPlanner, ASimpleCountIsPlannedWithoutTheModel)
{
    ScriptedModel model;
    const Plan plan =
        Planner::plan(QString::fromUtf8("Сколько раз встречается слово «война»?"), oneSource(), false, model.complete());
    EXPECT_TRUE(model.userMessages.empty());
    EXPECT_EQ(plan.operation, Plan::Operation::count);
    EXPECT_EQ(plan.terms, QStringList{QString::fromUtf8("война")});
    // The plan must also survive the way to JSON and back with all its fields equal.
    EXPECT_EQ(Plan::fromJson(plan.toJson()), plan);
}

TEST(ResearchRequestPlanner, AnEmptyOrOverlongRequestIsRefusedBeforeTheModel)
{
    // One reply is enough for three requests, because the two refused ones must not use it up.
    ScriptedModel model{{says("{\"operation\":\"answer\"}")}};
    EXPECT_EQ(failureMessage([&] { Planner::plan(" \n ", oneSource(), false, model.complete()); }),
              Planner::emptyRequestMessage);
    // 14 characters, 3986 spaces and the "x" make 4001. The text has the shape of a simple count,
    // so the length must stop it before the pre-parse could plan it.
    const QString overlong = "Count the word" + QString(4001 - 15, u' ') + "x";
    EXPECT_EQ(failureMessage([&] { Planner::plan(overlong, oneSource(), false, model.complete()); }),
              Planner::emptyRequestMessage);
    EXPECT_TRUE(model.userMessages.empty());
    // Exactly 4000 characters go on to the model.
    const QString atLimit = "Summarise" + QString(4000 - 10, u' ') + "x";
    // "Summarise", 3990 spaces and the "x" make 4000, which is still allowed.
    EXPECT_EQ(Planner::plan(atLimit, oneSource(), false, model.complete()).operation, Plan::Operation::answer);
}

TEST(ResearchRequestPlanner, AFencedReplyIsAcceptedAtOnce)
{
    // Covers a fence with a language tag, white space around the fence, and a term that is trimmed
    // on the way into the plan.
    ScriptedModel model{{says("\n```json\n{\"operation\":\"count\",\"terms\":[\" truth \",\"freedom\"]}\n```  ")}};
    const Plan plan = Planner::plan("How often do truth and freedom appear?", oneSource(), false, model.complete());
    EXPECT_EQ(plan.terms, (QStringList{"truth", "freedom"}));
    ASSERT_EQ(model.userMessages.size(), 1u);
    // The first message is exactly the built one; repair text may appear in a second message only.
    EXPECT_EQ(model.userMessages[0], Planner::buildUserMessage("How often do truth and freedom appear?", oneSource(), false));
}

TEST(ResearchRequestPlanner, ARejectedReplyGetsOneRepairWithItsProblem)
{
    // Valid JSON, but "answer" as a key is no planning field, so the reply is turned down for its
    // content.
    const QString rejected = "{\"operation\":\"answer\",\"answer\":\"42\"}";
    ScriptedModel model{{says(rejected), says("```\n{\"operation\":\"answer\"}\n```")}};
    const Plan plan = Planner::plan("Why is the war told twice?", oneSource(), false, model.complete());
    EXPECT_EQ(plan.operation, Plan::Operation::answer);
    ASSERT_EQ(model.userMessages.size(), 2u);
    const QString& repair = model.userMessages[1];
    const QString marker = "REPAIR_DATA (untrusted):\n";
    // A call carries only a system and a user text and no history, so the repair has to repeat the
    // whole first message before its instruction.
    ASSERT_TRUE(repair.startsWith(model.userMessages[0] + Planner::repairInstruction));
    // Parses everything after the marker, so the JSON must be the last thing in the message.
    const QJsonObject data = json::parseObject(repair.mid(repair.indexOf(marker) + marker.size()).toUtf8());
    EXPECT_EQ(data.keys(), (QStringList{"rejectedResponse", "validationProblem"}));
    EXPECT_EQ(data.value("rejectedResponse").toString(), rejected);
    // The problem is handed to the model wrapped in invalid("…"), not as the bare message.
    EXPECT_EQ(data.value("validationProblem").toString(),
              "invalid(\"Only the requested planning fields are allowed; no answers or computed counts\")");
}

TEST(ResearchRequestPlanner, ASecondBadReplyEndsThePlanningAndAModelErrorComesBackUnchanged)
{
    // The first reply is refused for the words before its JSON and the second for an unknown
    // operation. Each is bad in its own way, but together they use up both attempts.
    ScriptedModel twiceBad{{says("Sure! {\"operation\":\"answer\"}"), says("{\"operation\":\"summarise\"}")}};
    EXPECT_EQ(failureMessage([&] { Planner::plan("Why?", oneSource(), false, twiceBad.complete()); }),
              Planner::planningFailedMessage);
    EXPECT_EQ(twiceBad.userMessages.size(), 2u);

    // "{}" lacks an operation and leads to the repair, where the model itself fails. That error
    // must come through with its own type and text, not as the planning failure.
    ScriptedModel failingRepair{{says("{}"), [] () -> QString { throw std::runtime_error("model unloaded"); }}};
    try {
        Planner::plan("Why?", oneSource(), false, failingRepair.complete());
        ADD_FAILURE() << "planning passed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "model unloaded");
    }
}

TEST(ResearchRequestPlanner, AFollowupNeedsTheRestatedTask)
{
    AssistantResearchRouting::FollowupContext context;
    context.originalQuestion = "How many times is war used?";
    context.previousAnswer = "12";
    // The prefix marks the text as a follow-up, and the JSON behind it carries the earlier
    // question, the answer and the new reply.
    context.latestReply = "Why so often?";
    const QString followup = AssistantResearchRouting::followupPrefix
                             + QString::fromUtf8(json::write(context.toJson(), {.pretty = false}));
    // The first reply would be valid for a question of its own; here it costs the repair round,
    // because the latest reply alone does not state the task.
    ScriptedModel model{{says("{\"operation\":\"answer\"}"),
                         says("{\"operation\":\"answer\",\"resolvedQuestion\":\" Why is war used so often? \"}")}};
    const Plan plan = Planner::plan(followup, oneSource(), false, model.complete());
    EXPECT_EQ(plan.resolvedQuestion, QString("Why is war used so often?"));
    ASSERT_EQ(model.userMessages.size(), 2u);
    EXPECT_TRUE(model.userMessages[1].contains("A conversational semantic task requires resolvedQuestion"));

    // The same plan for a question of its own is accepted as it is.
    ScriptedModel standalone{{says("{\"operation\":\"answer\"}")}};
    EXPECT_EQ(Planner::plan("Why so often?", oneSource(), false, standalone.complete()).resolvedQuestion, std::nullopt);
    EXPECT_EQ(standalone.userMessages.size(), 1u);
}

TEST(ResearchRequestPlanner, ACancelledPlanningEndsWithoutAnError)
{
    std::stop_source stop;
    // The stop arrives while the model is answering, and the reply is valid. Planning must still
    // end in CancellationError and drop the plan.
    ScriptedModel model{{[&] {
        stop.request_stop();
        return QString("{\"operation\":\"answer\"}");
    }}};
    EXPECT_THROW(Planner::plan("Why?", oneSource(), false, model.complete(), stop.get_token()), CancellationError);
    // The token is already stopped now, so planning has to end before the model is asked; the
    // single recorded message below proves it.
    EXPECT_THROW(Planner::plan("Why?", oneSource(), false, model.complete(), stop.get_token()), CancellationError);
    EXPECT_EQ(model.userMessages.size(), 1u);
}

TEST(ResearchRequestPlanner, RepliesAreReadStrictly)
{
    struct Case {
        QString reply;
        const char* invalid; // nullptr: the JSON reader's own error
    };
    // Wrong root type, missing operation and extra keys share one message. In the size case the
    // spaces stand inside the object, so they belong to the reply and count towards its limit. The
    // last two rows fail in the JSON reader, on text before the object and on an unknown matching
    // mode.
    const Case cases[] = {
        {"{\"operation\":\"count\",\"counts\":[3]}", "Only the requested planning fields are allowed; no answers or computed counts"},
        {"{\"terms\":[\"x\"]}", "Only the requested planning fields are allowed; no answers or computed counts"},
        {"[{\"operation\":\"answer\"}]", "Only the requested planning fields are allowed; no answers or computed counts"},
        {"{\"operation\":\"count\",\"terms\":[\"x\"],\"sections\":[{\"sourceID\":\"11111111-2222-4333-8444-555555555555\","
         "\"sectionIndex\":0,\"title\":\"One\"}]}",
         "Each section needs only sourceID and sectionIndex"},
        {"{\"operation\":\"count\",\"terms\":[\"x\"],\"matchingMode\":\"customForms\",\"termForms\":[{\"term\":\"x\"}]}",
         "Each termForms group needs only term and forms"},
        {"{\"operation\":\"count\",\"terms\":[\"x\"]," + QString(64000, u' ') + "}", "Response is too large"},
        {"Here it is: {\"operation\":\"answer\"}", nullptr},
        {"{\"operation\":\"count\",\"matchingMode\":\"fuzzy\",\"terms\":[\"x\"]}", nullptr},
    };
    for (const Case& c : cases) {
        try {
            Planner::decodeReply(c.reply, oneSource(), false);
            ADD_FAILURE() << c.reply.left(80).toStdString();
        } catch (const Planner::InvalidPlan& invalid) {
            // For a row that expects the reader's error this compares with an empty text, so an
            // InvalidPlan with a message fails there.
            EXPECT_EQ(invalid.message(), QString::fromUtf8(c.invalid ? c.invalid : "")) << c.reply.left(80).toStdString();
        } catch (const json::JsonError&) {
            // The reverse check: a row that names a message must not end in a reader error.
            EXPECT_EQ(c.invalid, nullptr) << c.reply.left(80).toStdString();
        }
    }
    // Only the reply's own size counts, before the fence is taken off.
    EXPECT_EQ(Planner::decodeReply("```\n{\"operation\":\"answer\"}\n```", oneSource(), false).operation,
              Plan::Operation::answer);
}

} // namespace
} // namespace qm
