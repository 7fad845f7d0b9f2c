// SPDX-License-Identifier: GPL-3.0-or-later
// The agent loop's approvals: the decision table by risk and autonomy, what
// an approval shows, approvals for the chat, untrusted material, a stop
// while asking, and the engine rule for local sources.
#include "AgentLoopTest.h"
#include "assistant/agent/AgentChatApprovals.h"

#include "assistant/agent/AgentSystemPrompt.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeAgentHost;

// Runs scripted agent turns against a fake host and checks when a tool asks first, what the
// proposal and the action log hold, and what the model is told when a call is denied. A turn takes
// its replies in order from engine.replies, usually a tool call and then the text that ends the
// turn. Tests steer it through the fixture's autonomy, deps and request, which keep their values
// from one turn to the next within a test. The host's answer setting decides what happens to a
// proposal, and by default it approves.
TEST_F(AgentLoopTest, TheDecisionTableByRiskAndAutonomy)
{
    struct Case {
        const char* autonomy;
        const char* reply;
        bool asks;
        const char* approvedBy; // when it ran unasked
    };
    // A case that asks leaves approvedBy null, because its record must then say "user". Unasked
    // calls are told apart by their label: list_folder is logged as "auto(localRead)",
    // transcribe_file as "plan", even at "auto". web_search and write_file ask at "auto" as well.
    const std::vector<Case> cases{
        // "Confirm every step": reads ask too.
        {"ask", R"({"tool":"list_folder","args":{}})", true, nullptr},
        {"ask", R"({"tool":"read_file","args":{"path":"/a.txt"}})", true, nullptr},
        {"plan", R"({"tool":"list_folder","args":{}})", false, "auto(localRead)"},
        {"ask", R"({"tool":"transcribe_file","args":{"path":"/a.wav"}})", true, nullptr},
        {"plan", R"({"tool":"transcribe_file","args":{"path":"/a.wav"}})", false, "plan"},
        {"auto", R"({"tool":"transcribe_file","args":{"path":"/a.wav"}})", false, "plan"},
        // A value this version does not know is read as "plan", the level the
        // model inventory names to the model for it; writes still ask.
        {"bogus", R"({"tool":"transcribe_file","args":{"path":"/a.wav"}})", false, "plan"},
        {"bogus", R"({"tool":"list_folder","args":{}})", false, "auto(localRead)"},
        {"", R"({"tool":"list_folder","args":{}})", false, "auto(localRead)"},
        {"bogus", R"({"tool":"write_file","args":{"path":"/a.md","content":"x"}})", true, nullptr},
        {"auto", R"({"tool":"web_search","args":{"query":"q"}})", true, nullptr},
        {"auto", R"({"tool":"write_file","args":{"path":"/a.md","content":"x"}})", true, nullptr},
    };
    for (const Case& c : cases) {
        // Each case needs a host of its own, since proposals are counted from zero; only the
        // starting chat is shared.
        FakeAgentHost fresh;
        fresh.chat = host.chat;
        autonomy = QString::fromLatin1(c.autonomy);
        engine.replies = {QString::fromLatin1(c.reply), u"ok"_qs};
        // The distance from the start of the vector is the case's index, which works because c is
        // a reference into it. The index keeps file names apart where autonomy repeats: the fifth
        // case writes "log-plan4".
        AssistantActionLog caseLog(home.filePath(u"log-"_qs + autonomy + QString::number(&c - cases.data())));
        deps.actionLog = &caseLog;
        const test::TurnOutcome outcome = test::runTurn(fresh, deps, request);
        ASSERT_TRUE(outcome.result) << c.reply;
        EXPECT_EQ(fresh.proposals.size(), c.asks ? 1u : 0u) << c.autonomy << " " << c.reply;
        // This must stop the test on a mismatch, since front() below needs an entry.
        ASSERT_EQ(caseLog.recent().size(), 1) << c.reply;
        EXPECT_EQ(caseLog.recent().front().approvedBy,
                  c.asks ? u"user"_qs : QString::fromLatin1(c.approvedBy)) << c.autonomy << " " << c.reply;
    }
}

// The card names what the action applies to as the app resolved it, and says
// when a write would replace a file that is there.
TEST_F(AgentLoopTest, AnApprovalCarriesItsResolvedTargetAndWhetherAFileIsReplaced)
{
    // The file has to be on disk before the turn, as the overwrite flag depends on what exists at
    // the target. Opening it for writing is enough to create it, empty.
    const QString existing = home.filePath(u"notes.md"_qs);
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        QString args;
        const char* tool;
        QString target;
        bool overwrites;
    };
    // The first path takes a detour through "./sub/.." and must come out as the plain path of the
    // file created above, which also sets the overwrite flag. A search has its query as target and
    // replaces nothing.
    const std::vector<Case> cases{
        {u"{\"path\":\""_qs + home.path() + u"/./sub/../notes.md\",\"content\":\"x\"}"_qs, "write_file", existing,
         true},
        {u"{\"path\":\""_qs + home.filePath(u"new.md"_qs) + u"\",\"content\":\"x\"}"_qs, "write_file",
         home.filePath(u"new.md"_qs), false},
        {u"{\"query\":\"city news\"}"_qs, "web_search", u"city news"_qs, false},
    };
    for (const Case& c : cases) {
        FakeAgentHost refusing;
        refusing.chat = host.chat;
        // The proposal is made before the answer, so a refusing host still records the target and
        // the flag while no tool has to run.
        refusing.answer = FakeAgentHost::Answer::refuse;
        autonomy = u"ask"_qs;
        engine.replies = {callOf(c.tool, c.args.toUtf8().constData()), u"ok"_qs};
        ASSERT_TRUE(test::runTurn(refusing, deps, request).result) << c.tool;
        ASSERT_EQ(refusing.proposals.size(), 1u) << c.tool;
        EXPECT_EQ(refusing.proposals.front().agentTarget, c.target) << c.tool;
        EXPECT_EQ(refusing.proposals.front().agentTargetOverwrites, c.overwrites) << c.tool;
    }
}

// Opening or revealing an item hands it to another application: it asks at
// every autonomy until the user approved that action on that item in this chat.
TEST_F(AgentLoopTest, OpeningOrRevealingAsksUntilApprovedForThisChat)
{
    int opened = 0;
    // Replaces the run of open_item with a counter, so no application is started. It captures by
    // reference, so the counter must outlive every turn that uses it.
    deps.toolRuns[u"open_item"_qs] = [&](const AssistantToolCall&, const AssistantToolServices&, std::stop_token) {
        ++opened;
        return u"Opened."_qs;
    };
    // One approvals object serves all turns of this test. It is what carries an approval from one
    // case to the next, as the hosts and logs are new each time.
    deps.chatApprovals = std::make_shared<AgentChatApprovals>();
    const QString page = home.filePath(u"page.html"_qs);
    const QString other = home.filePath(u"other.flatpakref"_qs);
    const QByteArray openPage = (u"{\"path\":\""_qs + page + u"\"}"_qs).toUtf8();
    const QByteArray openOther = (u"{\"path\":\""_qs + other + u"\"}"_qs).toUtf8();
    const QByteArray revealPage = (u"{\"path\":\""_qs + page + u"\",\"reveal\":\"true\"}"_qs).toUtf8();
    const QUuid thisChat = request.conversation.id;
    const QUuid otherChat = QUuid::createUuid();
    struct Case {
        const char* what;
        const char* autonomy;
        QByteArray args;
        QUuid chat;
        bool asks;
    };
    // The order matters: the first case approves page.html in this chat, and the next two run
    // unasked because of it. Each later case changes one part of that approval, the item, the
    // reveal flag or the chat, and must ask again. At "ask" the earlier approval does not count.
    const std::vector<Case> cases{
        {"first open", "auto", openPage, thisChat, true},
        {"the same open again", "auto", openPage, thisChat, false},
        {"the same open at plan", "plan", openPage, thisChat, false},
        {"another item", "auto", openOther, thisChat, true},
        {"revealing the item", "plan", revealPage, thisChat, true},
        {"the same open in another chat", "auto", openPage, otherChat, true},
        {"at ask every time", "ask", openPage, thisChat, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAgentHost fresh;
        fresh.chat = host.chat;
        autonomy = QString::fromLatin1(c.autonomy);
        request.conversation.id = c.chat;
        engine.replies = {callOf("open_item", c.args.constData()), u"ok"_qs};
        AssistantActionLog caseLog(home.filePath(u"open-log-"_qs + QString::number(&c - cases.data())));
        deps.actionLog = &caseLog;
        const int before = opened;
        ASSERT_TRUE(test::runTurn(fresh, deps, request).result);
        EXPECT_EQ(fresh.proposals.size(), c.asks ? 1u : 0u);
        // The tool runs exactly once per turn, whether it asked or relied on an earlier approval.
        EXPECT_EQ(opened, before + 1);
        ASSERT_EQ(caseLog.recent().size(), 1);
        // A call that passes on a remembered approval is still credited to the user, not to the
        // autonomy level.
        EXPECT_EQ(caseLog.recent().front().approvedBy, u"user"_qs);
    }

    // A refusal approves nothing.
    deps.actionLog = &log;
    FakeAgentHost refusing;
    refusing.chat = host.chat;
    refusing.answer = FakeAgentHost::Answer::refuse;
    autonomy = u"auto"_qs;
    request.conversation.id = thisChat;
    // No earlier case used this path, so no approval can exist for it yet.
    const QByteArray openThird = (u"{\"path\":\""_qs + home.filePath(u"third.html"_qs) + u"\"}"_qs).toUtf8();
    engine.replies = {callOf("open_item", openThird.constData()), u"ok"_qs};
    ASSERT_TRUE(test::runTurn(refusing, deps, request).result);
    // This turn shares the approvals object with the refused one. Had the refusal been stored as
    // an approval, no proposal would appear here.
    FakeAgentHost again;
    again.chat = host.chat;
    engine.replies = {callOf("open_item", openThird.constData()), u"ok"_qs};
    ASSERT_TRUE(test::runTurn(again, deps, request).result);
    EXPECT_EQ(again.proposals.size(), 1u);
}

TEST_F(AgentLoopTest, UntrustedMaterialMakesEvenTheFirstLocalReadAsk)
{
    attachNotes();
    // The match puts text from the attached notes into the turn, and the closing reply cites it by
    // its id, c1. In the decision table list_folder runs unasked at "plan"; with such material
    // present it must ask.
    scriptedMatches.push_back({match(u"c1"_qs, u"The budget is 40 units."_qs)});
    engine.replies = {callOf("list_folder"), u"Nothing [QM-CIT:c1]."_qs};
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(host.proposals.size(), 1u);
    EXPECT_EQ(log.recent().front().approvedBy, u"user"_qs);
}

TEST_F(AgentLoopTest, ApprovalsRunOnceAndAStopEndsTheRequestUnrecorded)
{
    // Copied before the first turn, so that the later hosts start from the same chat whatever that
    // turn does to host.chat.
    const std::vector<AssistantMessage> original = host.chat;
    // Two calls with each approval given twice must still make two runs and two records; a second
    // answer that counted would raise both numbers.
    host.answer = FakeAgentHost::Answer::approveTwice;
    engine.replies = {callOf("list_folder"), callOf("list_folder"), u"Done."_qs};
    ASSERT_TRUE(run().result);
    EXPECT_EQ(runs, 2); // the second call was asked and ran once
    EXPECT_EQ(log.recent().size(), 2);

    FakeAgentHost stopping;
    stopping.chat = original;
    stopping.answer = FakeAgentHost::Answer::stop;
    AssistantActionLog stopLog(home.filePath(u"stop-log"_qs));
    deps.actionLog = &stopLog;
    // One reply is enough, because a stopped turn must not go back to the model.
    engine.replies = {callOf("web_search", R"({"query":"news"})")};
    const test::TurnOutcome stopped = test::runTurn(stopping, deps, request);
    EXPECT_FALSE(stopped.result);
    EXPECT_TRUE(isCancellation(stopped.failure));
    EXPECT_TRUE(stopLog.recent().isEmpty());
    EXPECT_TRUE(stopping.toolMessages().empty());
    // The stop must also release the wait for an answer, not just end the turn.
    EXPECT_FALSE(stopping.continuation.isWaiting());

    // Unlike a stop, a refusal lets the turn go on: it is recorded as denied, and the model is
    // called again for the closing reply.
    FakeAgentHost refusing;
    refusing.chat = original;
    refusing.answer = FakeAgentHost::Answer::refuse;
    AssistantActionLog refuseLog(home.filePath(u"refuse-log"_qs));
    deps.actionLog = &refuseLog;
    engine.replies = {callOf("web_search", R"({"query":"news"})"), u"Understood."_qs};
    ASSERT_TRUE(test::runTurn(refusing, deps, request).result);
    ASSERT_EQ(refuseLog.recent().size(), 1);
    EXPECT_EQ(refuseLog.recent().front().outcome, AssistantActionRecord::Outcome::denied);
    EXPECT_EQ(refuseLog.recent().front().summary, u"denied by user"_qs);
    // The tool never ran, so no time is logged, but the refused call still counts as step 1.
    EXPECT_EQ(refuseLog.recent().front().durationMs, 0);
    EXPECT_EQ(refuseLog.recent().front().step, 1);
    EXPECT_EQ(refusing.toolMessages().at(0).text, u"“Web search” was not approved. Nothing was changed."_qs);
    EXPECT_EQ(refusing.toolMessages().at(0).toolID, u"web_search"_qs);
    EXPECT_EQ(refusing.toolMessages().at(0).toolOutcome, AssistantToolOutcome::denied);
    // The model gets a wording of its own, which forbids a retry, while the chat message above
    // speaks to the user.
    EXPECT_TRUE(engine.requests.back().prompt.contains(u"DENIED by user. Do not retry this action"_qs));
}

TEST_F(AgentLoopTest, ANetworkEngineGetsLocalSourcesRefusedUnrecorded)
{
    request.engine = TranslationEngineServer{TranslationEngineServer::Kind::ollama, QUrl(u"http://studio.lan:11434"_qs),
                                             u"llama3"_qs, {}, {}, {}};
    attachNotes();
    engine.replies = {callOf("read_file", R"({"path":"/etc/hosts"})"), u"Sorry."_qs};
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    // Refused by rule, not by the user: nothing runs, and unlike a user's refusal it leaves no
    // record. The attached notes are not searched either.
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(log.recent().isEmpty());
    EXPECT_TRUE(retrievals.empty());
    EXPECT_TRUE(engine.requests.back().prompt.contains(
        u"DENIED: Local source tools require an on-device or loopback AI engine. No local data was read."_qs));
    EXPECT_EQ(host.toolMessages().at(0).text,
              u"This action can use private local content, so Quillmarsh requires Local AI."_qs);
    // The attachments stay home: no text, the privacy note, no version.
    EXPECT_FALSE(engine.requests.front().prompt.contains(u"budget is 40"_qs));
    EXPECT_TRUE(engine.requests.front().instructions.endsWith(AgentSystemPrompt::sourcePrivacyNote()));
    EXPECT_EQ(outcome.result->citationValidationVersion, std::nullopt);
    // The in-process model answers, never the server.
    EXPECT_EQ(engine.requests.front().model, BuiltinModel::gemma4E2B4Bit);
}

} // namespace
} // namespace qm
