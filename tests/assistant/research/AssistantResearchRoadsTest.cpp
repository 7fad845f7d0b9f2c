// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/research/ResearchRunFixture.h"

#include "assistant/research/AssistantResearchRouting.h"
#include "research/AssistantResearchRouting.h"

#include "base/CancellationError.h"

#include "support/EventLoop.h"

namespace qm::test {
namespace {

using Operation = ResearchRequestPlan::Operation;

// Two sources and a planner that answers with the plan the test sets.
class AssistantResearchRoadsTest : public ResearchRunFixture {
protected:
    void SetUp() override
    {
        a = addSource(u"A"_qs, u"The river ran on."_qs);
        b = addSource(u"B"_qs, u"A river, then a lake."_qs);
        // The lambda reads `plan` when the planner is asked, not when it is installed, so a test
        // may change the plan right up to a run. The null error means planning itself succeeds
        // here.
        store.planner = [this](const QString&) { return ResearchOutcome<ResearchRequestPlan>{plan, nullptr}; };
        plan.operation = Operation::collect;
        // The effect completes every dossier in the list, not just the one a job works on. After a
        // job, a dossier added as running no longer has that status.
        store.jobEffect = [](FakeResearchStore& s) {
            for (ResearchDossier& dossier : s.dossierList)
                dossier.status = ResearchRunStatus::completed;
        };
    }

    // Sets only the id, source, quote and inclusion flag. The offsets keep their defaults, so
    // these passages suit tests that need evidence to exist but do not look at its position.
    static ResearchEvidence passage(const QUuid& sourceID, bool included = true)
    {
        ResearchEvidence evidence;
        evidence.id = QUuid::createUuid();
        evidence.sourceID = sourceID;
        evidence.quote = u"river"_qs;
        evidence.isIncluded = included;
        return evidence;
    }

    ResearchSource a;
    ResearchSource b;
    ResearchRequestPlan plan;
};

// Each run adds to the same `plannedQuestions` list, so the expected size stays at 1 through the
// last two runs: only the first run reaches the planner. An empty string from `failureOf` stands
// for a run without an error.
TEST_F(AssistantResearchRoadsTest, ACountingQuestionIsPlannedUnlessTheRequestIsAnExplicitCount)
{
    const QString question = u"How many times does river occur?"_qs;
    EXPECT_EQ(failureOf(runToEnd(request(Kind::collect, question, {a.id}))), QString());
    EXPECT_EQ(store.plannedQuestions, std::vector<QString>{question});

    // This request has the same question text as the first one, but its kind is count and it
    // brings its own term. Only that difference keeps it from the planner.
    Request counted = countOf(u"river"_qs, {a.id});
    counted.query = question;
    store.countEffect = [this](ResearchDossier& dossier) {
        dossier.counts.push_back({QUuid::createUuid(), u"river"_qs, false, {{a.id, 1}}, 0});
    };
    EXPECT_EQ(failureOf(runToEnd(counted)), QString());
    EXPECT_EQ(store.plannedQuestions.size(), 1u); // not planned again

    // The same words later in the question do not make it a counting question.
    EXPECT_EQ(failureOf(runToEnd(request(Kind::collect, u"Tell me how many times it floods"_qs, {a.id}))), QString());
    EXPECT_EQ(store.plannedQuestions.size(), 1u);
}

// Both dossiers have the requested topic, and the completed one lists its sources as B, A while
// the request says A, B. It is still found, so source order must not matter when a dossier is
// looked up for reuse.
TEST_F(AssistantResearchRoadsTest, ARunningDossierIsSkippedAndACompletedOneReused)
{
    const QString topic = u"Rivers and lakes"_qs;
    const QUuid running = addDossier(topic, {a.id, b.id}, ResearchRunStatus::running).id;
    const QUuid completed = addDossier(topic, {b.id, a.id}, ResearchRunStatus::completed).id;
    const Outcome outcome = runToEnd(request(Kind::collect, topic, {a.id, b.id}));
    ASSERT_EQ(failureOf(outcome), QString());
    EXPECT_EQ(outcome.value->dossierID, completed);
    EXPECT_NE(outcome.value->dossierID, running);
    EXPECT_EQ(store.scans, 0); // completed: answered from what it holds
    EXPECT_TRUE(store.createdTitles.empty());
    EXPECT_TRUE(outcome.value->text.startsWith(u"Research complete: 0 of 3 text parts reviewed; 0 passages saved."_qs));
    // The request saved on the answer names the dossier.
    ASSERT_FALSE(savedRequests.empty());
    EXPECT_EQ(savedRequests.back().dossierID, completed);
    EXPECT_EQ(outcome.value->resolvedRequest, savedRequests.back());

    // Now the running dossier is the only one that fits, and it is still not taken: a new one is
    // created under the topic and `scans` goes from 0 to 1.
    store.dossierList.clear();
    addDossier(topic, {a.id, b.id}, ResearchRunStatus::running);
    const Outcome created = runToEnd(request(Kind::collect, topic, {a.id, b.id}));
    EXPECT_EQ(failureOf(created), QString());
    EXPECT_EQ(store.createdTitles, std::vector<QString>{topic});
    EXPECT_EQ(store.scans, 1);
}

TEST_F(AssistantResearchRoadsTest, SavedResearchMustMatchTheRequest)
{
    const QUuid saved = addDossier(u"Rivers"_qs, {a.id}).id;
    // Every call continues the same saved dossier, which the test edits between calls through
    // `store.find`. The order of the expectations therefore matters: each one relies on the topic,
    // sources and evidence set just before it.
    const auto continuing = [&](Kind kind, const QString& query, const std::vector<QUuid>& ids) {
        Request made = request(kind, query, ids);
        made.dossierID = saved;
        made.term = u"river"_qs;
        return failureOf(runToEnd(made));
    };
    const QString mismatch = u"This request does not match its saved research. Start a new research task."_qs;
    const QString changed = u"The selected sources changed. Collect passages from them before starting this analysis."_qs;
    // The first request differs from the saved topic only in the case of one letter, the second
    // only by an extra source. Either difference alone is enough to refuse a collection or a
    // count.
    EXPECT_EQ(continuing(Kind::collect, u"rivers"_qs, {a.id}), mismatch);
    EXPECT_EQ(continuing(Kind::count, u"Rivers"_qs, {a.id, b.id}), mismatch);
    // A canonically equivalent topic is the same topic.
    store.find(saved)->topic = u"Caf\u00e9"_qs;
    // The saved topic has four code units and this query five, because the accent is a separate
    // combining character. QString's own == would call them different, so the topics have to be
    // normalized before they are compared.
    EXPECT_EQ(continuing(Kind::collect, u"Cafe\u0301"_qs, {a.id}), QString());

    // An analysis compares the sources only, in any order.
    store.find(saved)->sourceIDs = {a.id, b.id};
    // An analysis needs passages to work on, and clearing `analyses` leaves no saved answer to
    // return. The run then has to start a job, which `startedAnalyses` shows.
    store.find(saved)->evidence = {passage(a.id)};
    store.find(saved)->analyses = {};
    EXPECT_EQ(continuing(Kind::analyze, u"What do they say?"_qs, {b.id, a.id}), QString());
    EXPECT_EQ(store.startedAnalyses, std::vector<QString>{u"What do they say?"_qs});
    const ResearchSource c = addSource(u"C"_qs, u"Another text."_qs);
    // The saved sources A and B are all in this request, but C is not in the dossier. The two sets
    // must be equal; a request that merely contains the saved sources is refused.
    EXPECT_EQ(continuing(Kind::analyze, u"What do they say?"_qs, {a.id, b.id, c.id}), changed);
    // No dossier is named here, so there are no collected passages to analyze, and the run fails
    // instead of collecting them itself.
    Request unsaved = request(Kind::analyze, u"What do they say?"_qs, {a.id});
    EXPECT_EQ(failureOf(runToEnd(unsaved)), u"Collect passages in this chat before asking to analyze them."_qs);
}

TEST_F(AssistantResearchRoadsTest, AClarifyingPlanStillBindsADossierAndAsksItsQuestion)
{
    plan.operation = Operation::clarify;
    plan.clarification = u"Which river do you mean?"_qs;
    // The dossier's topic is checked below to be the user's own words, so this text must not leak
    // into it when the plan only asks something back.
    plan.resolvedQuestion = u"ignored for a clarification"_qs;
    const Outcome outcome = runToEnd(request(Kind::automatic, u"Tell me about it"_qs, {a.id}));
    ASSERT_EQ(failureOf(outcome), QString());
    EXPECT_EQ(outcome.value->text, u"Which river do you mean?"_qs);
    ASSERT_EQ(store.dossierList.size(), 1u);
    EXPECT_EQ(outcome.value->dossierID, store.dossierList.front().id);
    EXPECT_EQ(store.dossierList.front().topic, u"Tell me about it"_qs);
    EXPECT_EQ(outcome.value->resolvedRequest->kind, Kind::automatic);
    EXPECT_EQ(store.scans, 0);
    EXPECT_TRUE(store.countedTerms.empty());
    // Saved twice: the plan at once, then with its dossier.
    ASSERT_EQ(savedRequests.size(), 2u);
    EXPECT_EQ(savedRequests.front().plan, plan);
    // The plan is saved before a dossier is bound, so the first saved request has a plan but no
    // dossier ID.
    EXPECT_FALSE(savedRequests.front().dossierID);

    // Without a question of its own, a clarifying plan falls back to a fixed sentence, so the user
    // does not get an empty answer.
    plan.clarification.reset();
    EXPECT_EQ(runToEnd(request(Kind::automatic, u"Tell me about it"_qs, {a.id})).value->text,
              u"Please clarify what you would like to learn from these sources."_qs);
}

TEST_F(AssistantResearchRoadsTest, APlanRewritesTheRequest)
{
    // A planned count narrowed to one source.
    plan.operation = Operation::count;
    // A request has room for one term while a plan may list several. The resolved request takes
    // the first, "lake", and the report still covers both, as "lake,river" shows.
    plan.terms = {u"lake"_qs, u"river"_qs};
    plan.sourceIDs = std::vector<QUuid>{b.id};
    plan.resolvedQuestion = u"How often is lake used in B?"_qs;
    // This dossier fits the request as it was asked, over A and B, but no longer fits once the
    // plan narrows it to B.
    const QUuid full = addDossier(u"How often?"_qs, {a.id, b.id}).id;
    Request made = request(Kind::automatic, u"How often?"_qs, {a.id, b.id});
    made.dossierID = full;
    const Outcome outcome = runToEnd(made);
    ASSERT_EQ(failureOf(outcome), QString());
    const Request& resolved = *outcome.value->resolvedRequest;
    EXPECT_EQ(resolved.kind, Kind::count);
    EXPECT_EQ(resolved.term, u"lake"_qs);
    EXPECT_EQ(resolved.analyzeAfterCollect, false);
    EXPECT_EQ(resolved.sourceIDs, std::vector<QUuid>{b.id});
    // The research over both sources was dropped for one over B, named by the restated question.
    EXPECT_NE(outcome.value->dossierID, full);
    EXPECT_EQ(store.find(outcome.value->dossierID)->topic, u"How often is lake used in B?"_qs);
    EXPECT_EQ(outcome.value->text, u"Report lake,river"_qs);
    EXPECT_EQ(store.statisticsRuns, 1);

    // Asked again with the plan it carries: validated again, not planned, and
    // the statistics still current are reused.
    const std::size_t planned = store.plannedQuestions.size();
    // The copy keeps both the plan and the dossier ID of the first answer. With them the planner
    // is not asked again, and `statisticsRuns` stays at 1.
    Request again = resolved;
    const Outcome reused = runToEnd(again);
    ASSERT_EQ(failureOf(reused), QString());
    EXPECT_EQ(store.plannedQuestions.size(), planned);
    EXPECT_EQ(store.statisticsRuns, 1);

    // A carried plan that no longer fits its sources is stale.
    Request stale = resolved;
    // The random ID belongs to none of the request's sources. The dossier ID is cleared as well,
    // so the failure comes from the plan's sources and not from a mismatch with saved research.
    stale.plan->sourceIDs = std::vector<QUuid>{QUuid::createUuid()};
    stale.dossierID.reset();
    EXPECT_EQ(failureOf(runToEnd(stale)),
              u"The saved request no longer matches its sources. Send your question again to prepare a new plan."_qs);
}

TEST_F(AssistantResearchRoadsTest, AFollowUpIsTitledByItsLatestReply)
{
    // The latest reply is 120 characters long and the title keeps the first 100. The title comes
    // from the reply and not from the first question or the encoded prompt.
    const QString prompt = *AssistantResearchRouting::followupPrompt(u"Where are rivers?"_qs, u"In A."_qs, std::nullopt,
                                                                     QString(120, u'r'), std::nullopt);
    EXPECT_EQ(failureOf(runToEnd(request(Kind::collect, prompt, {a.id}))), QString());
    EXPECT_EQ(store.createdTitles.back(), QString(100, u'r'));

    // The prefix is right but the JSON cannot be parsed, so the whole string counts as an ordinary
    // question and its first 100 characters become the title. `left` returns the full string if it
    // is shorter.
    const QString broken = AssistantResearchRouting::followupPrefix + u"{not json"_qs;
    EXPECT_EQ(failureOf(runToEnd(request(Kind::collect, broken, {a.id}))), QString());
    EXPECT_EQ(store.createdTitles.back(), broken.left(100));
}

TEST_F(AssistantResearchRoadsTest, ACreationThatFailsReportsWhy)
{
    store.createSucceeds = false;
    // The store gives no reason yet, so the general sentence is reported. Once `store.error` is
    // set, the same failure passes on the store's own words instead.
    EXPECT_EQ(failureOf(runToEnd(request(Kind::collect, u"Rivers"_qs, {a.id}))),
              u"Research could not be saved. Try again."_qs);
    store.error = u"Enter a topic and select at least one readable source."_qs;
    EXPECT_EQ(failureOf(runToEnd(request(Kind::collect, u"Rivers"_qs, {a.id}))), *store.error);
    store.busy = false;
}

TEST_F(AssistantResearchRoadsTest, ARequestThatTheChatNoLongerWaitsForEndsCancelled)
{
    // The fixture's save step reports this error. The request is saved before any work is
    // dispatched, so a cancellation at that point ends the run with no scan started.
    saveError = std::make_exception_ptr(CancellationError());
    EXPECT_EQ(failureOf(runToEnd(request(Kind::collect, u"Rivers"_qs, {a.id}))), u"cancelled"_qs);
    EXPECT_EQ(store.scans, 0); // nothing dispatched
}

} // namespace
} // namespace qm::test
