// SPDX-License-Identifier: GPL-3.0-or-later
// kill -9 while the chat store swaps changed chats in: a child process changes
// a chat in a loop and is killed at a random point; afterwards the live chat
// is wholly one generation (its record and every message), and the next
// listing leaves no working copy behind.
#include "AssistantRepositoryFixture.h"

#include <QSet>

#include <csignal>
#include <random>

#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {
namespace {

constexpr int kills = 100;
constexpr int messagesPerChat = 6;

// Arms a timer of the calling process that kills it after `delay`.
void killSelfAfter(std::chrono::microseconds delay)
{
    std::signal(SIGALRM, [](int) { ::kill(::getpid(), SIGKILL); });
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(delay.count() / 1'000'000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(std::max<long long>(1, delay.count() % 1'000'000));
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}

class AssistantRepositoryKills : public AssistantRepositoryFixture {
protected:
    // Every generation rewrites the title and each message to the round's and
    // the generation's numbers.
    static void change(AssistantRepository& store, const QUuid& chat, int round, int generation)
    {
        const QString text = QStringLiteral("%1.%2").arg(round).arg(generation);
        const auto messages = store.loadMessages(chat);
        store.mutateConversation(chat, [&](const QString& copy, AssistantConversation& record) {
            for (AssistantMessage message : messages) {
                message.text = text;
                store.writeJSON(message.toJson(),
                                copy + "/messages/" + QFileInfo(store.messageFileURL(message)).fileName());
            }
            record.title = text;
        });
    }

    // Changes the chat until the process is killed, the kill armed at `share`
    // of two generations' time. The first generation is timed to learn that
    // time: a swap flushes the file system, which a busy machine can make take
    // far longer than a fixed delay, and the kill must land anywhere in a swap
    // however long one takes here.
    static void changeUntilKilled(AssistantRepository& store, const QUuid& chat, int round, double share)
    {
        // Until then a kill far off ends a child that could not go on (a lock
        // some other thread of the parent held when it forked).
        killSelfAfter(std::chrono::seconds(5));
        const auto started = std::chrono::steady_clock::now();
        change(store, chat, round, 1);
        const auto generation = std::chrono::steady_clock::now() - started;
        killSelfAfter(std::chrono::duration_cast<std::chrono::microseconds>(generation * (2 * share)));
        for (int next = 2;; ++next)
            change(store, chat, round, next);
    }

    // The generations the live chat holds: one, when it is whole.
    QSet<QString> generationsOf(const QUuid& chat)
    {
        auto store = openRepository();
        const auto conversations = store->listConversations();
        EXPECT_EQ(conversations.size(), 1u);
        QSet<QString> generations;
        if (!conversations.empty())
            generations.insert(conversations.front().title);
        const auto messages = store->loadMessages(chat);
        EXPECT_EQ(messages.size(), std::size_t(messagesPerChat));
        for (const AssistantMessage& message : messages)
            generations.insert(message.text);
        return generations;
    }
};

TEST_F(AssistantRepositoryKills, AChatIsAlwaysWhollyOldOrWhollyNew)
{
    AssistantConversation chat = makeConversation();
    chat.title = "0";
    repository->saveConversation(chat);
    for (int i = 0; i < messagesPerChat; ++i)
        repository->appendMessage(message(chat.id, "0"));
    repository.reset();

    std::mt19937 random(20261219);
    QSet<QString> seen;
    for (int round = 0; round < kills; ++round) {
        const double share = std::uniform_real_distribution(0.0, 1.0)(random);
        const pid_t child = ::fork();
        if (child == 0) {
            AssistantRepository::Options options;
            options.root = root;
            AssistantRepository store(std::move(options));
            try {
                changeUntilKilled(store, chat.id, round, share);
            } catch (...) {
            }
            ::_exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round << ", status " << status;
        const QSet<QString> generations = generationsOf(chat.id);
        ASSERT_EQ(generations.size(), 1) << "round " << round << ": "
                                         << QStringList(generations.begin(), generations.end()).join(", ").toStdString();
        seen.unite(generations);
        EXPECT_TRUE(workingCopies().isEmpty()) << "round " << round;
    }
    // The kills landed at different points of the loop.
    EXPECT_GT(seen.size(), 1);
}

} // namespace
} // namespace qm::test
