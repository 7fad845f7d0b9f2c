// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStoreResearchFixture.h"

#include "support/fakes/FakeProductHealthControl.h"

namespace qm::test {
namespace {

using Kind = AssistantResearchRequest::Kind;
using Status = AssistantMessageStatus;

// Drives research turns through the store's researchAnswers() and checks what the chat shows in
// memory against what its files hold. A test builds a request, wraps it in a pending send and
// starts it; the completion callback sets the flag that the event loop is pumped for. The cases
// run from a finished count through a failure, a retry, a refused chat save and a stop to the
// recognition of follow-up replies. loadChats comes before the first turn, since the turn and the
// helpers that read the last message need a selected chat.
class AssistantResearchAnswersTest : public AssistantStoreResearchFixture {
protected:
    // The query is also the text of the question, and the first test expects it again as the
    // chat's title, so a change here has to be made there too.
    AssistantResearchRequest count(std::vector<QUuid> sources, std::vector<QUuid> attachments = {}) const
    {
        AssistantResearchRequest request;
        request.kind = Kind::count;
        request.query = QStringLiteral("How often does river appear?");
        request.term = QStringLiteral("river");
        request.sourceIDs = std::move(sources);
        request.attachmentIDs = std::move(attachments);
        return request;
    }
    AssistantStore::PendingSend turn(const AssistantResearchRequest& request) const
    {
        AssistantStore::PendingSend send;
        send.text = request.query;
        // start dereferences this optional, so a send that did not pass through here must set it
        // itself.
        send.researchRequest = request;
        return send;
    }
    // Starts the research turn; `finished` turns true when its task ended.
    void start(const AssistantStore::PendingSend& send)
    {
        // A test may run several turns. Without the reset, the true left by an earlier turn would
        // end the wait before the new task had done anything.
        finished = false;
        chat->researchAnswers().sendResearchRequest(send, *send.researchRequest, [this] { finished = true; });
    }
    // A failed ASSERT in this helper returns from the helper and not from the test, so after a
    // timeout the test goes on to its own checks.
    void answer(const AssistantStore::PendingSend& send)
    {
        start(send);
        ASSERT_TRUE(QM_PUMP_UNTIL(finished));
    }
    // Failed research answers are reported with the code "invalidInput".
    std::shared_ptr<FakeProductHealthControl> reportHealth()
    {
        // The test and the store share the fake, so reports made during a turn can be read after
        // it.
        auto health = std::make_shared<FakeProductHealthControl>();
        chat->researchAnswers().setResearchFailureReports(health,
                                        [](const std::exception_ptr&) { return FeedbackErrorCode::invalidInput; });
        return health;
    }
    AssistantMessage lastShown() const { return chat->messages().back(); }
    // Reads the messages anew at each call, which lets a test pump until a background write has
    // arrived. The chat must hold at least one message.
    AssistantMessage lastStored() const { return chats->loadMessages(chat->selectedConversationUuid()).back(); }

    bool finished = false;
};

TEST_F(AssistantResearchAnswersTest, ACountCompletesTheAnswerNamesTheChatAndPointsItAtTheDossier)
{
    loadChats();
    const AssistantStore::PendingSend send = turn(count({notes.id, letters.id}));
    start(send);
    // Nothing has been pumped since start, so the busy state and the first progress line must be
    // set within the call itself.
    EXPECT_TRUE(chat->isGenerating());
    EXPECT_EQ(chat->researchProgress(), QStringLiteral("Preparing research…"));
    ASSERT_TRUE(QM_PUMP_UNTIL(finished));

    ASSERT_EQ(chat->messages().size(), 2u);
    const AssistantMessage question = chat->messages().front();
    EXPECT_EQ(question.role, AssistantMessageRole::user);
    EXPECT_EQ(question.researchRequest, send.researchRequest);
    // The same checks run on the shown and the stored answer, so a result that was never written
    // is caught as well.
    for (const AssistantMessage& answer : {lastShown(), lastStored()}) {
        EXPECT_EQ(answer.status, Status::complete);
        EXPECT_TRUE(answer.text.startsWith(QStringLiteral("“river” — 3 exact occurrences."))) << answer.text.toStdString();
        ASSERT_TRUE(answer.researchDossierID);
        EXPECT_FALSE(answer.errorMessage);
        EXPECT_FALSE(answer.modelLabel);
    }
    const QUuid dossier = *lastShown().researchDossierID;
    for (const AssistantConversation& seen : {selected(), storedSelected()}) {
        EXPECT_EQ(seen.title, QStringLiteral("How often does river appear?"));
        EXPECT_EQ(seen.researchDossierID, dossier);
        // Compared as sets, because the order of the sources is no part of what this test
        // promises.
        EXPECT_EQ(QSet<QUuid>(seen.researchSourceIDs->begin(), seen.researchSourceIDs->end()),
                  (QSet<QUuid>{notes.id, letters.id}));
        EXPECT_EQ(seen.researchMode, AssistantResearchMode::automatic);
    }
    EXPECT_FALSE(chat->isGenerating());
    EXPECT_FALSE(chat->researchProgress());
    EXPECT_FALSE(chat->errorMessage());
}

TEST_F(AssistantResearchAnswersTest, ACountOverTheChatsOwnResearchLeavesTheChatWithThatResearch)
{
    const ResearchDossier current = savedResearch({notes, letters});
    loadChats();
    struct Case {
        const char* name;
        std::vector<QUuid> counted;
        bool keepsCurrent;
    };
    // The first case counts letters and notes, the same two sources as the current research in
    // another order, so the chat keeps current.id. The second counts notes alone, a different set,
    // so the chat moves to the dossier of the new answer.
    for (const Case& c : {Case{"the same sources", {letters.id, notes.id}, true},
                          Case{"other sources", {notes.id}, false}}) {
        SCOPED_TRACE(c.name);
        AssistantConversation pointed = selected();
        pointed.researchDossierID = current.id;
        pointed.researchSourceIDs = current.sourceIDs;
        pointed.researchMode = AssistantResearchMode::collect;
        // selected() gave a copy, so the change goes to disk first and the refresh then brings it
        // into the store. Without the refresh the turn would still see the previous settings.
        chats->saveConversation(pointed);
        await([this](auto done) { chat->answerProgress().refreshConversationList(done); });
        answer(turn(count(c.counted)));
        ASSERT_EQ(lastShown().status, Status::complete);
        const AssistantConversation seen = storedSelected();
        // When the chat moves on, this also shows that the answer's dossier is a new one and not
        // the current one under the same ID.
        EXPECT_EQ(seen.researchDossierID == current.id, c.keepsCurrent);
        EXPECT_EQ(seen.researchDossierID, c.keepsCurrent ? current.id : *lastShown().researchDossierID);
        // Without attachments in the turn the chat's mode stays.
        EXPECT_EQ(seen.researchMode, AssistantResearchMode::collect);
    }
}

TEST_F(AssistantResearchAnswersTest, AMissingAttachmentFailsTheAnswerAndARetryReusesIt)
{
    loadChats();
    const auto health = reportHealth();
    // The attachment ID is freshly made and belongs to nothing stored, which is what makes the
    // turn fail.
    const AssistantStore::PendingSend send = turn(count({notes.id}, {QUuid::createUuid()}));
    answer(send);
    // An ASSERT, as front() on an empty list would be undefined. One failed turn gives one report,
    // although its text shows on both the answer and the chat.
    ASSERT_EQ(health->failures.size(), 1);
    EXPECT_EQ(health->failures.front().first, FeedbackContext::research);
    const QString missing = QStringLiteral("A research attachment is missing. Attach it again before retrying.");
    for (const AssistantMessage& failed : {lastShown(), lastStored()}) {
        EXPECT_EQ(failed.status, Status::failed);
        EXPECT_EQ(failed.errorMessage, missing);
    }
    EXPECT_EQ(chat->errorMessage(), missing);
    EXPECT_FALSE(chat->isGenerating());

    const AssistantMessage failed = lastShown();
    AssistantStore::PendingSend retry = turn(count({notes.id}));
    // Names the failed answer as the one to fill again; the new request leaves the missing
    // attachment out.
    retry.retryAssistantMessageID = failed.id;
    answer(retry);
    // Still one question and one answer: the retry appends neither.
    ASSERT_EQ(chat->messages().size(), 2u);
    const AssistantMessage reused = lastStored();
    EXPECT_EQ(reused.id, failed.id);
    // Sequence and creation time stay with the ID, so the answer keeps its place among the
    // messages.
    EXPECT_EQ(reused.sequence, failed.sequence);
    EXPECT_EQ(reused.createdAt, failed.createdAt);
    EXPECT_EQ(reused.status, Status::complete);
    EXPECT_FALSE(reused.errorMessage);
}

TEST_F(AssistantResearchAnswersTest, AFailingChatSaveLeavesTheAnswerCompleteAndShowsTheError)
{
    loadChats();
    // The chat record refuses writes once the answer is finished in memory.
    QObject::connect(chat.get(), &AssistantStore::changed, [this] {
        if (!chat->messages().empty() && chat->messages().back().status == Status::complete)
            chatFiles->failing = FailingChatFileOperations::Step::write;
    });
    answer(turn(count({notes.id})));
    // Reset after the turn and not inside it, as each further change signal with a complete answer
    // arms the failure again.
    chatFiles->failing = FailingChatFileOperations::Step::none;
    EXPECT_EQ(lastShown().status, Status::complete);
    EXPECT_FALSE(lastShown().errorMessage);
    // The answer itself reached the disk; what was refused is the chat's link to the dossier, so
    // the error belongs to the chat and not to the answer.
    EXPECT_EQ(lastStored().status, Status::complete);
    EXPECT_TRUE(chat->errorMessage());
    EXPECT_FALSE(storedSelected().researchDossierID);
    EXPECT_FALSE(chat->isGenerating());
}

TEST_F(AssistantResearchAnswersTest, AProgressLineLinksTheDossierOnceAndAStopKeepsTheLinkButNotTheChat)
{
    loadChats();
    const auto health = reportHealth();
    // The model's replies collect in heldReplies until the test calls them, which keeps the run in
    // its middle for the checks below.
    holdModel = true;
    AssistantResearchRequest collect;
    collect.kind = Kind::collect;
    collect.query = QStringLiteral("Rivers in the notes");
    collect.sourceIDs = {notes.id};
    start(turn(collect));
    ASSERT_TRUE(QM_PUMP_UNTIL(!heldReplies.empty()));
    // The link is written in the background while the answer is still generating, so the stored
    // copy has to be waited for.
    ASSERT_TRUE(QM_PUMP_UNTIL(lastStored().researchDossierID.has_value()));
    const AssistantMessage linked = lastStored();
    EXPECT_EQ(linked.status, Status::generating);
    EXPECT_EQ(linked.researchRequest->dossierID, linked.researchDossierID);
    EXPECT_EQ(lastShown().researchDossierID, linked.researchDossierID);
    EXPECT_EQ(lastShown().text, *chat->researchProgress());

    // Later lines of the same dossier change only what is shown.
    const int writes = chatFiles->messageWrites;
    const QString before = lastShown().text;
    // The replies are still held, so passing time alone has to produce the next line.
    advance(std::chrono::seconds(3));
    ASSERT_TRUE(QM_PUMP_UNTIL(lastShown().text != before));
    // Lets queued work run first; otherwise a late write could arrive after the comparison and go
    // unnoticed.
    drainMainThread();
    EXPECT_EQ(chatFiles->messageWrites, writes);

    chat->stopGeneration();
    EXPECT_EQ(chat->researchProgress(), QStringLiteral("Stopping; keeping saved results…"));
    // Stopping is a request: the answer stays in generation until the held replies return and the
    // task ends.
    EXPECT_EQ(lastShown().status, Status::generating);
    // The exchange empties the member before the first call, so a reply that adds to heldReplies
    // cannot change the list being walked.
    for (auto& reply : std::exchange(heldReplies, {}))
        reply();
    holdModel = false;
    ASSERT_TRUE(QM_PUMP_UNTIL(finished));
    for (const AssistantMessage& stopped : {lastShown(), lastStored()}) {
        EXPECT_EQ(stopped.status, Status::interrupted);
        EXPECT_EQ(stopped.errorMessage, QStringLiteral("Generation stopped."));
        EXPECT_EQ(stopped.researchDossierID, linked.researchDossierID);
    }
    // The stop is noted on the answer only, whereas a failed turn also sets the chat's error.
    EXPECT_FALSE(chat->errorMessage());
    EXPECT_TRUE(health->failures.isEmpty()); // a stop is no failure
    EXPECT_FALSE(storedSelected().researchDossierID);
    EXPECT_FALSE(chat->researchProgress());
    EXPECT_FALSE(chat->isGenerating());
}

TEST_F(AssistantResearchAnswersTest, OnlyAPlainReplyToAFinishedResearchAnswerOverTheSameSourcesIsAFollowUp)
{
    loadChats();
    answer(turn(count({notes.id, letters.id})));
    AssistantStore::ResearchScope scope;
    // Another order and a repeat of letters still make the set that was answered, notes and
    // letters.
    scope.sourceIDs = {letters.id, notes.id, letters.id};
    const QString reply = QStringLiteral("And in the letters?");
    EXPECT_TRUE(chat->researchAnswers().researchFollowupText(reply, scope, {}));
    // An attachment given with the reply rules out a follow-up, and so does the scope's own flag
    // for new attachments below, even with matching sources.
    EXPECT_FALSE(chat->researchAnswers().researchFollowupText(reply, scope, {QUuid::createUuid()}));
    AssistantStore::ResearchScope attached = scope;
    attached.usesNewAttachments = true;
    EXPECT_FALSE(chat->researchAnswers().researchFollowupText(reply, attached, {}));
    AssistantStore::ResearchScope other;
    // One of the two answered sources is not enough; the sets must be equal.
    other.sourceIDs = {notes.id};
    EXPECT_FALSE(chat->researchAnswers().researchFollowupText(reply, other, {}));
    EXPECT_FALSE(chat->researchAnswers().researchFollowupText(reply, AssistantStore::ResearchScope{}, {}));
}

} // namespace
} // namespace qm::test
