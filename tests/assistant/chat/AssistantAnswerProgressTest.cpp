// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStoreFixture.h"

namespace qm::test {
namespace {

// Follows one streaming answer through the store and the repository, comparing the text on show
// with the text read back from storage. SetUp leaves every test in mid-answer: a question, an
// empty assistant message marked generating, and the store told which answer is active. Each
// partial text holds the whole answer so far, so applying one replaces the text instead of adding
// to it.
class AssistantAnswerProgressTest : public AssistantStoreFixture {
protected:
    AssistantConversation chat;
    AssistantMessage answer;

    void SetUp() override
    {
        chat = makeConversation();
        // The first listing turns answers left generating into interrupted ones.
        repository->listConversations();
        repository->appendMessage(message(chat.id, "question"));
        AssistantMessage generating = message(chat.id, "", AssistantMessageRole::assistant);
        generating.status = AssistantMessageStatus::generating;
        answer = repository->appendMessage(generating);
        // Comes after both messages are stored, so that the store's last message is the empty
        // answer the tests read with messages().back().
        load();
        // Partial text is taken only while generating is on and its id is that of the active
        // answer, so both are set here.
        store->answerProgress().setGenerating(true);
        store->answerProgress().beginActiveAnswer(chat.id, answer.id);
    }

    // Goes through the repository and not the store, so it shows only what has been written.
    QString storedText() { return repository->loadMessages(chat.id).back().text; }
    // Lets every checkpoint the store started reach the disk.
    void settle()
    {
        bool flushed = false;
        // The job itself does nothing. Its callback shows that the checkpoints queued before it
        // are done, which holds as long as the repository runs its jobs in order.
        repository->perform([](AssistantRepository&) {}, store.get(), [&](std::exception_ptr) { flushed = true; });
        ASSERT_TRUE(pumpUntil([&] { return flushed; }));
    }
};

TEST_F(AssistantAnswerProgressTest, PartialTextIsShownAtOnceAndWrittenEvery384Characters)
{
    // One character short of the step: the store shows all 383 while the stored text stays empty.
    store->answerProgress().applyPartialText(QString(383, 'a'), answer.id);
    settle();
    EXPECT_EQ(store->messages().back().text, QString(383, 'a'));
    EXPECT_EQ(storedText(), "");

    store->answerProgress().applyPartialText(QString(384, 'a'), answer.id);
    settle();
    EXPECT_EQ(storedText(), QString(384, 'a'));

    // The next write needs 384 more characters than the last one written.
    store->answerProgress().applyPartialText(QString(767, 'a'), answer.id);
    settle();
    EXPECT_EQ(storedText(), QString(384, 'a'));
    // 767 - 384 = 383 was too few for a write; 768 - 384 = 384 is just enough.
    store->answerProgress().applyPartialText(QString(768, 'a'), answer.id);
    settle();
    EXPECT_EQ(storedText(), QString(768, 'a'));
}

TEST_F(AssistantAnswerProgressTest, PartialTextOfAnotherOrEndedAnswerChangesNothing)
{
    store->answerProgress().applyPartialText(QStringLiteral("other"), QUuid::createUuid());
    EXPECT_EQ(store->messages().back().text, "");
    store->answerProgress().setGenerating(false);
    // 400 characters would pass the 384 step, so an empty stored text means the update was
    // dropped, not merely held back.
    store->answerProgress().applyPartialText(QString(400, 'x'), answer.id);
    settle();
    EXPECT_EQ(store->messages().back().text, "");
    EXPECT_EQ(storedText(), "");
}

TEST_F(AssistantAnswerProgressTest, DeliveredTextArrivesOnTheMainThreadInOrder)
{
    std::thread worker([&] {
        store->answerProgress().deliverPartialText(QStringLiteral("Hel"), answer.id);
        store->answerProgress().deliverPartialText(QStringLiteral("Hello"), answer.id);
    });
    // Joined before any event is pumped, so deliverPartialText must return without waiting for the
    // main thread; otherwise both threads would block here.
    worker.join();
    ASSERT_TRUE(pumpUntil([&] { return store->messages().back().text == "Hello"; }));
}

TEST_F(AssistantAnswerProgressTest, AStoppedAnswerKeepsItsTextAndIsStoredInterrupted)
{
    // Seven characters are far below the checkpoint step, so it is the interruption that has to
    // write them.
    store->answerProgress().applyPartialText(QStringLiteral("partial"), answer.id);
    await([&](auto done) {
        store->answerProgress().markActiveAnswerInterrupted(QStringLiteral("Generation stopped."), done);
    });
    const AssistantMessage stored = repository->loadMessages(chat.id).back();
    EXPECT_EQ(stored.status, AssistantMessageStatus::interrupted);
    EXPECT_EQ(stored.text, "partial");
    EXPECT_EQ(stored.errorMessage, "Generation stopped.");
    EXPECT_EQ(store->messages().back(), stored);
    // The reason for the stop belongs to the message; the store itself reports no error.
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    // A late piece of the stream no longer changes it.
    store->answerProgress().applyPartialText(QStringLiteral("partial and more"), answer.id);
    EXPECT_EQ(store->messages().back().text, "partial");
}

TEST_F(AssistantAnswerProgressTest, TheFirstMessageNamesANewChat)
{
    std::exception_ptr failure;
    bool finished = false;
    // A fixed time lets updatedAt be compared exactly below: naming the chat also counts as
    // updating it.
    clock = at("2026-03-02T12:00:00Z");
    store->answerProgress().titleChatFromFirstMessage(chat.id,
                                                      QStringLiteral("\n  Plan the trip to Lisbon \nwith dates"),
                                                      [&](std::exception_ptr error) {
                                                          failure = error;
                                                          finished = true;
                                                      });
    ASSERT_TRUE(pumpUntil([&] { return finished; }));
    EXPECT_FALSE(failure);
    EXPECT_EQ(store->conversations().front().title, "Plan the trip to Lisbon");
    EXPECT_EQ(repository->listConversations().front().title, "Plan the trip to Lisbon");
    EXPECT_EQ(repository->listConversations().front().updatedAt, clock);
}

} // namespace
} // namespace qm::test
