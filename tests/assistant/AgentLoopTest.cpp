// SPDX-License-Identifier: GPL-3.0-or-later
// The agent loop end to end over a chat store in small and a scripted engine:
// the step limit, the protocol's failures, the replies shown and their bound,
// tool evidence and the citation rules of the final answer (its approvals are
// in AgentApprovalTest.cpp).
#include "AgentLoopTest.h"

#include "assistant/agent/AgentSystemPrompt.h"
#include "assistant/tools/AssistantToolTable.h"
#include "llm/query/LLMQuery.h"
#include "support/LoggedText.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::FakeAgentHost;

const QString stepLimitText = u"I reached the step limit (8) for this request. Here is where things stand — ask me "
                              u"to continue if you want more."_qs;
const QString noEvidence = u"I couldn't find relevant evidence in the selected sources. Try a more specific question "
                           u"or choose another file."_qs;
const QString unverified = u"I couldn't verify the answer against the attached sources. Please try again; your files "
                           u"were not sent anywhere."_qs;

TEST_F(AgentLoopTest, EightCallRepliesAreAllHandledThenTheStepLimitAnswers)
{
    for (int i = 0; i < 10; ++i)
        engine.replies.push_back(callOf("list_folder"));
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->text, stepLimitText);
    EXPECT_EQ(outcome.result->citationValidationVersion, std::nullopt);
    EXPECT_EQ(engine.requests.size(), 8u);
    EXPECT_EQ(runs, 8);
    EXPECT_EQ(log.recent().size(), 8);
    EXPECT_EQ(host.toolMessages().size(), 8u);
    EXPECT_EQ(log.recent().back().step, 8);
    // The first ran unasked; every later one waited for the user.
    EXPECT_EQ(log.recent().front().approvedBy, u"auto(localRead)"_qs);
    EXPECT_EQ(log.recent().back().approvedBy, u"user"_qs);
    EXPECT_EQ(host.proposals.size(), 7u);
    EXPECT_TRUE(engine.allOnMainThread);
}

TEST_F(AgentLoopTest, ProtocolFailuresReachTheModelAndTheChatButNotTheLog)
{
    engine.replies = {u"Let me try.\n{\"tool\":\"x\",\"args\":{}}"_qs, callOf("read_file"), u"Done."_qs};
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    ASSERT_EQ(engine.requests.size(), 3u);
    EXPECT_TRUE(engine.requests[1].prompt.contains(u"ERROR: Unknown tool x"_qs));
    EXPECT_TRUE(engine.requests[2].prompt.contains(u"ERROR: Missing required args for read_file: path"_qs));
    EXPECT_EQ(host.toolMessages().at(0).text,
              u"Quillmarsh could not complete “Requested action”. Open diagnostics for technical details."_qs);
    EXPECT_EQ(host.toolMessages().at(1).text,
              u"Quillmarsh could not complete “Read file”. Open diagnostics for technical details."_qs);
    EXPECT_EQ(host.toolMessages().at(0).toolID, u"x"_qs);
    EXPECT_EQ(host.toolMessages().at(0).toolOutcome, AssistantToolOutcome::failed);
    EXPECT_EQ(host.toolMessages().at(1).toolID, u"read_file"_qs);
    EXPECT_EQ(host.toolMessages().at(1).toolOutcome, AssistantToolOutcome::failed);
    EXPECT_TRUE(log.recent().isEmpty());
    const QString logged = test::loggedLines();
    EXPECT_EQ(logged.count(u"Assistant tool validation failed for x: Unknown tool x"_qs), 1);
    EXPECT_EQ(logged.count(u"Assistant tool validation failed for read_file: Missing required args for "
                           u"read_file: path"_qs),
              1);
    EXPECT_EQ(outcome.result->text, u"Done."_qs);
}

// The row of a tool message names the tool and its ending from these fields,
// whatever the tool's own text says (with model names on or off).
TEST_F(AgentLoopTest, ToolMessagesRecordTheToolAndHowItEnded)
{
    struct Case {
        const char* name;
        const char* tool;
        QString toolText;
        std::optional<AssistantToolOutcome> outcome;
    };
    const std::vector<Case> cases{
        {"a listing is done", "list_folder", u"a.txt\nb.txt"_qs, AssistantToolOutcome::ok},
        {"queued work is started", "transcribe_file", u"Queued 3 files"_qs, AssistantToolOutcome::started},
        {"a restart is no start", "transcribe_file", u"The recorder was restarted"_qs, AssistantToolOutcome::ok},
        {"a read starts nothing, whatever it read", "list_folder", u"started.txt · queued.md"_qs,
         AssistantToolOutcome::ok},
        {"text that reads as an error is still a success", "list_folder", u"error: nothing"_qs,
         AssistantToolOutcome::ok},
    };
    QString toolText;
    for (const char* tool : {"list_folder", "transcribe_file"})
        deps.toolRuns[QString::fromLatin1(tool)] = [&toolText](const AssistantToolCall&, const AssistantToolServices&,
                                                               std::stop_token) { return toolText; };
    for (const bool names : {false, true}) {
        for (const Case& c : cases) {
            FakeAgentHost fresh;
            fresh.chat = host.chat;
            showModelNames = names;
            toolText = c.toolText;
            engine.replies = {callOf(c.tool, R"({"path":"/tmp/a.wav"})"), u"Done."_qs};
            ASSERT_TRUE(test::runTurn(fresh, deps, request).result) << c.name;
            ASSERT_EQ(fresh.toolMessages().size(), 1u) << c.name;
            EXPECT_EQ(fresh.toolMessages().front().toolID, QString::fromLatin1(c.tool)) << c.name;
            EXPECT_EQ(fresh.toolMessages().front().toolOutcome, c.outcome) << c.name << names;
        }
    }
    FakeAgentHost failing;
    failing.chat = host.chat;
    deps.toolRuns[u"list_folder"_qs] = [](const AssistantToolCall&, const AssistantToolServices&, std::stop_token)
        -> QString { throw std::runtime_error("disk gone"); };
    engine.replies = {callOf("list_folder", R"({"path":"/tmp"})"), u"Done."_qs};
    ASSERT_TRUE(test::runTurn(failing, deps, request).result);
    EXPECT_EQ(failing.toolMessages().front().toolOutcome, AssistantToolOutcome::failed);
}

TEST_F(AgentLoopTest, OnlyRepliesThatDoNotOpenWithABraceAreShown)
{
    engine.replies = {u"  {\"tool\":\"list_folder\",\"args\":{}}"_qs, u"\n{not a call"_qs};
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    EXPECT_FALSE(partials.contains(u"  {\"tool\":\"list_folder\",\"args\":{}}"_qs));
    EXPECT_TRUE(partials.contains(u"\n{not a call"_qs));
    EXPECT_TRUE(partials.contains(u"Quillmarsh is working on “View folder”…"_qs));
    // A broken object is no call: it is the answer.
    EXPECT_EQ(outcome.result->text, u"{not a call"_qs);
}

// A reply that says something, calls a tool and then claims the tool's
// success (as small models do) shows only what comes before the call: the
// claim was written before the tool ran and never reaches the chat.
TEST_F(AgentLoopTest, OfAReplyHoldingACallOnlyTheTextBeforeItIsShown)
{
    const QString call = callOf("list_folder", R"({"path":"/tmp"})");
    engine.replies = {u"I will look at the folder.\n```json\n"_qs + call + u"\n```\nThe folder holds three files."_qs,
                      u"\n"_qs + call + u"\nDone: it is listed."_qs, u"It holds a.txt."_qs};
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(partials.contains(u"I will look at the folder."_qs)) << partials.join(u" | "_qs).toStdString();
    for (const QString& partial : partials) {
        EXPECT_FALSE(partial.contains(u"three files"_qs)) << partial.toStdString();
        EXPECT_FALSE(partial.contains(u"Done: it is listed"_qs)) << partial.toStdString();
        EXPECT_FALSE(partial.contains(u"\"tool\""_qs)) << partial.toStdString();
    }
    EXPECT_EQ(outcome.result->text, u"It holds a.txt."_qs);
}

// A reply that copies the conversation's fences and writes a user turn of
// its own after its answer shows the answer alone, while it streams and at
// the end; so does the citation pass's rewrite, which becomes the answer.
TEST_F(AgentLoopTest, AReplyCopyingTheConversationsFencesShowsOnlyItsOwnTurn)
{
    const QString copied = u"<<<ASSISTANT>>>\n%1\n<<<END ASSISTANT>>>\n\n<<<USER>>>\nThanks!"_qs;
    engine.replies = {copied.arg(u"The desktop holds notes.txt."_qs)};
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->text, u"The desktop holds notes.txt."_qs);
    for (const QString& partial : partials)
        EXPECT_FALSE(partial.contains(u"<<<"_qs)) << partial.toStdString();

    attachNotes();
    scriptedMatches = {{match(u"c1"_qs, u"The budget is 40 units."_qs)}};
    engine.replies = {u"The budget is 40 units."_qs, copied.arg(u"The budget is 40 units [QM-CIT:c1]."_qs)};
    const test::TurnOutcome rewritten = run();
    ASSERT_TRUE(rewritten.result);
    EXPECT_FALSE(rewritten.result->text.contains(u"<<<"_qs)) << rewritten.result->text.toStdString();
    EXPECT_FALSE(rewritten.result->text.contains(u"Thanks!"_qs)) << rewritten.result->text.toStdString();
    EXPECT_EQ(rewritten.result->citations.size(), 1u) << rewritten.result->text.toStdString();
}

// The final answer streams as the model writes it; a reply holding a call
// streams only what comes before the call, and nothing after it.
TEST_F(AgentLoopTest, TheFinalAnswerStreamsWhileNoCallOrTextAfterOneIsShown)
{
    const QString call = callOf("list_folder", R"({"path":"/tmp"})");
    engine.replies = {u"I will look.\n```json\n"_qs + call + u"\n```\nIt holds three files."_qs,
                      u"It holds a.txt and b.txt."_qs};
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(runs, 1);
    for (const QString& partial : partials) {
        EXPECT_FALSE(partial.contains(u"three files"_qs)) << partial.toStdString();
        EXPECT_FALSE(partial.contains(u"```"_qs) || partial.contains(u"{"_qs)) << partial.toStdString();
    }
    // The answer grows word by word on screen, in order, after the notice.
    const qsizetype notice = partials.indexOf(u"Quillmarsh is working on “View folder”…"_qs);
    ASSERT_GE(notice, 0) << partials.join(u" | "_qs).toStdString();
    const QStringList answer = partials.mid(notice + 1);
    EXPECT_EQ(answer, (QStringList{u"It"_qs, u"It holds"_qs, u"It holds a.txt"_qs, u"It holds a.txt and"_qs,
                                   u"It holds a.txt and b.txt."_qs, u"It holds a.txt and b.txt."_qs}))
        << partials.join(u" | "_qs).toStdString();
    // The correction pass is never streamed: its draft is not the answer yet.
    attachNotes();
    partials.clear();
    scriptedMatches = {{match(u"c1"_qs, u"The budget is 40 units."_qs)}};
    engine.replies = {u"Costs rose."_qs, u"Rewritten budget."_qs};
    ASSERT_TRUE(run().result);
    EXPECT_FALSE(partials.join(u" | "_qs).contains(u"Rewritten"_qs)) << partials.join(u" | "_qs).toStdString();
}

// Every reply of a request has a token bound. A reply that reaches it keeps
// what it wrote, says that it was cut, and a call written before a reply ran
// on still runs.
TEST_F(AgentLoopTest, EveryReplyIsBoundedAndOneCutThereSaysSo)
{
    QStringList words;
    for (int i = 0; i < AssistantAgent::replyTokenLimit + 50; ++i)
        words << u"word"_qs;
    const QString endless = words.join(u' ');
    const QString kept = words.mid(0, AssistantAgent::replyTokenLimit).join(u' ');
    const QString cut = u"This answer was cut short: it reached the length limit of one reply."_qs;

    engine.replies = {endless};
    const test::TurnOutcome plain = run();
    ASSERT_TRUE(plain.result);
    EXPECT_EQ(plain.result->text, kept + u"\n\n"_qs + cut);
    EXPECT_TRUE(partials.contains(kept));

    // A call, then a claim that runs on to the bound: the call runs and the
    // next reply, which ends, is the answer as it stands.
    engine.replies = {callOf("list_folder", R"({"path":"/tmp"})") + u" Done: "_qs + endless, u"It holds a.txt."_qs};
    const test::TurnOutcome called = run();
    ASSERT_TRUE(called.result);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(called.result->text, u"It holds a.txt."_qs);

    // A cited answer cut at the bound keeps its citations and the notice.
    attachNotes();
    scriptedMatches = {{match(u"c1"_qs, u"The budget is 40 units."_qs)}};
    engine.replies = {u"[QM-CIT:c1] The budget is 40 units, "_qs + endless};
    const test::TurnOutcome cited = run();
    ASSERT_TRUE(cited.result);
    EXPECT_TRUE(cited.result->text.endsWith(u"\n\n"_qs + cut)) << cited.result->text.left(80).toStdString();

    ASSERT_FALSE(engine.requests.empty());
    for (const ChatRequest& request : engine.requests)
        EXPECT_EQ(request.maxTokens, AssistantAgent::replyTokenLimit);
}

// A reply that stops inside a call is no call: no tool runs or asks. Cut
// there by the token bound its JSON is no answer: the text before the call is
// shown, with the notice. A reply the model ended itself is the final answer
// as it came, and says nothing of a length limit it never reached.
TEST_F(AgentLoopTest, AReplyEndingInsideACallIsTheAnswerAndOnlyTheBoundSaysItWasCut)
{
    QStringList words;
    for (int i = 0; i < AssistantAgent::replyTokenLimit + 50; ++i)
        words << u"word"_qs;
    const QString endless = words.join(u' ');
    const QString cut = u"This answer was cut short: it reached the length limit of one reply."_qs;
    const QString intro = u"I will copy the file now…"_qs;
    const QString unclosed = intro + uR"( {"tool":"copy_file","args":{"from":"/a.txt")"_qs;
    struct Case {
        const char* label;
        QString reply;
        QString answer;
        bool atTheBound;
    };
    const std::vector<Case> cases{
        {"at the bound, inside an argument",
         intro + uR"(
{"tool":"write_file","args":{"path":"/b.md","content":")"_qs + endless,
         intro + u"\n\n"_qs + cut, true},
        {"in a code fence", intro + u"\n```json\n{\"tool\": \"write_file\", \"args\": {\"content\": \""_qs + endless,
         intro + u"\n\n"_qs + cut, true},
        {"opening with the call", uR"({"tool":"write_file","args":{"content":")"_qs + endless, cut, true},
        {"ended by the model inside the call", unclosed, unclosed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FakeAgentHost fresh;
        fresh.chat = host.chat;
        partials.clear();
        engine.replies = {c.reply};
        const test::TurnOutcome outcome = test::runTurn(fresh, deps, request);
        ASSERT_TRUE(outcome.result);
        EXPECT_EQ(outcome.result->text, c.answer);
        EXPECT_TRUE(fresh.proposals.empty());
        EXPECT_EQ(runs, 0);
        if (c.atTheBound)
            for (const QString& shown : partials)
                EXPECT_FALSE(shown.contains(u'{') || shown.contains(u"tool"_qs)) << shown.toStdString();
    }
}

TEST_F(AgentLoopTest, LocalReadsBecomeEvidenceKeyedByTheirStep)
{
    attachNotes();
    fileText = QString(50000, u'r');
    scriptedMatches = {{match(u"c1"_qs, u"The budget is 40 units."_qs)},
                       {match(u"c1"_qs, u"The budget is 40 units."_qs)},
                       {match(u"c1"_qs, u"The budget is 40 units."_qs)},
                       {match(u"c2"_qs, u"The budget is 40 units."_qs)}};
    engine.replies = {callOf("list_folder"), callOf("read_file", R"({"path":"/a.txt"})"),
                      callOf("read_file", R"({"path":"/b.txt"})"), u"The budget is 40 units [QM-CIT:c2]."_qs};
    // The listing is step 1, the reads steps 2 and 3.
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    ASSERT_EQ(retrievals.size(), 4u); // the set-up and one after each local read
    const std::vector<AssistantRAGDocument>& last = retrievals.back().second;
    ASSERT_EQ(last.size(), 4u); // the attachment, then three tool documents
    EXPECT_EQ(last[0].source.kind, AssistantRAGSource::Kind::attachment);
    EXPECT_TRUE(last[2].source.externalID->endsWith(u":2"_qs));
    EXPECT_TRUE(last[3].source.externalID->endsWith(u":3"_qs));
    EXPECT_EQ(last[3].source.revision, u"3"_qs);
    EXPECT_EQ(last[3].text.size(), 48000);
    EXPECT_NE(last[2].source.id, last[3].source.id);
    EXPECT_EQ(last[3].source.externalID,
              u"assistant-tool:6F1C1F0E-8A7B-4C2D-9E3F-0A1B2C3D4E5F:3"_qs);
    EXPECT_EQ(outcome.result->text, u"The budget is 40 units [QM-CIT:c2]."_qs);
    EXPECT_EQ(outcome.result->citationValidationVersion, 3);
}

TEST_F(AgentLoopTest, AReadThatFindsNothingRefusesOnlyWithAttachments)
{
    // Without attachments a folder listing is an answer of its own.
    engine.replies = {callOf("list_folder"), u"Your desktop holds a.txt."_qs};
    const test::TurnOutcome listing = run();
    ASSERT_TRUE(listing.result);
    EXPECT_EQ(listing.result->text, u"Your desktop holds a.txt."_qs);

    FakeAgentHost withNotes;
    withNotes.chat = host.chat;
    host.chat.swap(withNotes.chat);
    attachNotes();
    withNotes.chat = host.chat;
    withNotes.files = host.files;
    scriptedMatches = {{match(u"c1"_qs, u"The budget is 40 units."_qs)}, {}};
    engine.replies = {callOf("list_folder"), u"Your desktop holds a.txt."_qs};
    const test::TurnOutcome refused = test::runTurn(withNotes, deps, request);
    ASSERT_TRUE(refused.result);
    EXPECT_EQ(refused.result->text, noEvidence);
}

TEST_F(AgentLoopTest, CitationsAreCheckedAndRepairedOnce)
{
    attachNotes();
    // Set-up: no match at all answers at once, without the model.
    const test::TurnOutcome none = run();
    ASSERT_TRUE(none.result);
    EXPECT_EQ(none.result->text, noEvidence);
    EXPECT_EQ(none.result->citationValidationVersion, 3);
    EXPECT_TRUE(engine.requests.empty());

    scriptedMatches = {{match(u"c1"_qs, u"The budget is 40 units."_qs)}};
    engine.replies = {u"The budget is 40 units [QM-CIT:c1]. Costs rose [QM-CIT:zz]."_qs,
                      u"The budget is 40 units [QM-CIT:c1]. Costs rose [QM-CIT:zz]."_qs};
    const test::TurnOutcome repaired = run();
    ASSERT_TRUE(repaired.result);
    ASSERT_EQ(engine.requests.size(), 2u);
    EXPECT_TRUE(engine.requests[1].prompt.contains(u"from this allowlist: c1. Use only markers"_qs));
    EXPECT_EQ(repaired.result->text, unverified);

    scriptedMatches = {{match(u"c1"_qs, u"The budget is 40 units."_qs)}};
    engine.replies = {u"CLARIFY:\n1. The budget\n2. The costs"_qs};
    const test::TurnOutcome clarified = run();
    ASSERT_TRUE(clarified.result);
    EXPECT_EQ(engine.requests.size(), 3u);
    EXPECT_EQ(clarified.result->citationValidationVersion, 3);
}

TEST_F(AgentLoopTest, TheAnswerCarriesItsOwnGenerationsReasoning)
{
    engine.reasoning = u"thinking about the desktop"_qs;
    engine.replies = {u"Nothing there."_qs};
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->reasoning, u"thinking about the desktop"_qs);
}

TEST_F(AgentLoopTest, OneStepsSystemPrompt)
{
    autonomy = u"ask"_qs;
    engine.replies = {u"Hi."_qs};
    ASSERT_TRUE(run().result);
    EXPECT_EQ(AgentSystemPrompt::preamble().size(), 350);
    EXPECT_EQ(AgentSystemPrompt::rules().size(), 1330);
    EXPECT_EQ(AgentSystemPrompt::sourcePrivacyNote().size(), 194);
    EXPECT_TRUE(AgentSystemPrompt::rules().endsWith(u"never claim a model is running."_qs));
    const QString system = engine.requests.front().instructions;
    const QString expectedTail = AgentSystemPrompt::preamble() + AssistantToolTable::buildToolCatalogPrompt()
                                 + AgentSystemPrompt::rules()
                                 + u"\n\nLocal capabilities on this computer (verified now):\n- Assistant autonomy: ask"_qs;
    EXPECT_TRUE(system.endsWith(u"\n\n"_qs + expectedTail));
    EXPECT_TRUE(system.startsWith(u"You are Quillmarsh Assistant"_qs));
    EXPECT_FALSE(system.contains(u"Mac"_qs));
}

TEST_F(AgentLoopTest, WithTechnicalNamesResultsTravelThroughTheChatOnly)
{
    showModelNames = true;
    engine.replies = {callOf("list_folder"), callOf("list_folder", R"({"recursive":"true","path":"~/x"})"),
                      u"Done."_qs};
    ASSERT_TRUE(run().result);
    ASSERT_EQ(engine.requests.size(), 3u);
    // No agent transcript: the second prompt carries the block once, wrapped as a stored tool message.
    EXPECT_EQ(engine.requests[1].prompt.count(u"a.txt · file · 3 B"_qs), 1);
    EXPECT_TRUE(engine.requests[1].prompt.contains(u"origin=\"persisted_local_tool\""_qs));
    EXPECT_TRUE(host.toolMessages().at(0).text.startsWith(u"<untrusted_tool_result name=\"list_folder\">"_qs));
    EXPECT_TRUE(partials.contains(u"\u2699\uFE0E list_folder…"_qs));
    // The second call asks, because the stored tool message is untrusted history.
    ASSERT_EQ(host.proposals.size(), 1u);
    EXPECT_EQ(host.proposals[0].title, u"Allow list_folder?"_qs);
    EXPECT_TRUE(host.proposals[0].detail.endsWith(u"\n\npath: ~/x\nrecursive: true"_qs));
    EXPECT_EQ(host.proposals[0].agentRisk, AssistantToolRisk::localRead);
}

TEST_F(AgentLoopTest, AtMostFourImagesOfTheLastTurnGoToAnImageModel)
{
    deps.builtinModelRaw = [] { return u"qwen3.8-27b-4bit"_qs; };
    std::vector<QUuid> ids;
    for (int i = 0; i < 6; ++i) {
        AssistantAttachmentContext image;
        image.attachment.conversationID = request.conversation.id;
        image.attachment.kind = AssistantAttachmentKind::imageOCR;
        image.attachment.createdAt = QDateTime::fromSecsSinceEpoch(1'800'000'000 + (5 - i)).toUTC();
        image.attachment.imageRelativePath = u"img"_qs + QString::number(i) + u".png"_qs;
        image.extractedText = u"sign "_qs + QString::number(i);
        const QString folder = host.repository().conversationFolder(request.conversation.id) + u"/attachments"_qs;
        QDir().mkpath(folder);
        QFile file(folder + u"/"_qs + *image.attachment.imageRelativePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        host.files.emplace(image.attachment.id, image);
        ids.push_back(image.attachment.id);
    }
    host.chat.front().attachmentIDs = ids;
    scriptedMatches.push_back({match(u"c1"_qs, u"sign 1"_qs)});
    engine.replies = {u"A sign [QM-CIT:c1]."_qs};
    ASSERT_TRUE(run().result);
    ASSERT_EQ(engine.requests.size(), 1u);
    const QStringList images = engine.requests[0].images;
    ASSERT_EQ(images.size(), 4);
    // Oldest first: the sixth was made first.
    EXPECT_TRUE(images[0].endsWith(u"img5.png"_qs));
    EXPECT_TRUE(images[3].endsWith(u"img2.png"_qs));

    // A model that reads no images gets none.
    deps.builtinModelRaw = [] { return u"gemma4-e2b-4bit"_qs; };
    scriptedMatches.push_back({match(u"c1"_qs, u"sign 1"_qs)});
    engine.replies = {u"A sign [QM-CIT:c1]."_qs};
    ASSERT_TRUE(run().result);
    EXPECT_TRUE(engine.requests[1].images.isEmpty());
}

TEST_F(AgentLoopTest, TheStepLimitKeepsTheCitationVersionOfARetrievedStep)
{
    attachNotes();
    for (int i = 0; i < 9; ++i)
        scriptedMatches.push_back({match(u"c1"_qs, u"The budget is 40 units."_qs)});
    for (int i = 0; i < 8; ++i)
        engine.replies.push_back(callOf("list_folder"));
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->text, stepLimitText);
    EXPECT_EQ(outcome.result->citationValidationVersion, 3);
}

TEST_F(AgentLoopTest, AnEmptyConversationIsAnError)
{
    host.chat.erase(host.chat.begin());
    const test::TurnOutcome outcome = run();
    ASSERT_TRUE(outcome.failure);
    try {
        std::rethrow_exception(outcome.failure);
    } catch (const LLMQuery::LLMError& error) {
        EXPECT_EQ(error.message(), u"Conversation is empty."_qs);
    }
}

} // namespace
} // namespace qm
