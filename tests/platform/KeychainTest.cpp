// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InMemoryKeychain.h"
#include "platform/SecretServiceKeychain.h"

#include "base/MainThread.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace qm;

namespace {

using Status = Keychain::Result::Status;

// Turns a completion-style call into a returned result. It suits only a keychain that completes
// before the call returns, since the completion writes to a local here by reference and a later
// one would write to a dead stack frame. If no completion ran, the expectation fails and a default
// result comes back, so the test goes on instead of throwing.
Keychain::Result syncCall(const std::function<void(Keychain::Completion)>& call)
{
    std::optional<Keychain::Result> result;
    call([&](const Keychain::Result& r) { result = r; });
    EXPECT_TRUE(result.has_value()) << "the in-memory keychain completes before it returns";
    return result.value_or(Keychain::Result{});
}

} // namespace

TEST(InMemoryKeychainTest, StoresReadsAndRemovesItems)
{
    InMemoryKeychain keychain;
    const QString account = QStringLiteral("brave-api-key");

    // An account that was never written reads as NotFound, which callers can tell apart from
    // Failed.
    EXPECT_EQ(syncCall([&](auto done) { keychain.read(account, done); }).status, Status::NotFound);
    EXPECT_TRUE(syncCall([&](auto done) { keychain.write(account, QStringLiteral("s3cret"), done); }).ok());
    const auto read = syncCall([&](auto done) { keychain.read(account, done); });
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.value, QStringLiteral("s3cret"));
    EXPECT_EQ(keychain.stored(account), QStringLiteral("s3cret"));

    // Writing to an account that already has an item replaces it; no removal is needed first.
    EXPECT_TRUE(syncCall([&](auto done) { keychain.write(account, QStringLiteral("new"), done); }).ok());
    EXPECT_EQ(keychain.stored(account), QStringLiteral("new"));
    EXPECT_EQ(keychain.stored(QStringLiteral("other")), std::nullopt);

    EXPECT_TRUE(syncCall([&](auto done) { keychain.remove(account, done); }).ok());
    EXPECT_EQ(syncCall([&](auto done) { keychain.remove(account, done); }).status, Status::NotFound);
    EXPECT_EQ(keychain.stored(account), std::nullopt);
    // Removals count as writes, even one that found nothing: two writes and two removals make 4,
    // and the reads add none.
    EXPECT_EQ(keychain.writeCount(), 4);

    // A call without a completion is allowed.
    keychain.write(account, QStringLiteral("quiet"), {});
    EXPECT_EQ(keychain.stored(account), QStringLiteral("quiet"));
}

TEST(InMemoryKeychainTest, FailingWritesKeepTheOldItemAndReportTheStatus)
{
    InMemoryKeychain keychain;
    const QString account = QStringLiteral("deep-search");
    keychain.write(account, QStringLiteral("old"), {});

    // The status stays in force for every later write and removal until it is set to 0, so both
    // rounds of the loop meet it.
    keychain.failWritesWith(-25308);
    for (const bool removal : {false, true}) {
        const auto result = syncCall([&](auto done) {
            removal ? keychain.remove(account, done) : keychain.write(account, QStringLiteral("new"), done);
        });
        EXPECT_EQ(result.status, Status::Failed) << removal;
        EXPECT_EQ(result.platformStatus, -25308) << removal;
    }
    EXPECT_EQ(keychain.stored(account), QStringLiteral("old"));
    // Reads are not touched by the write failure, so the old item can still be fetched.
    EXPECT_TRUE(syncCall([&](auto done) { keychain.read(account, done); }).ok());

    keychain.failWritesWith(0);
    EXPECT_TRUE(syncCall([&](auto done) { keychain.write(account, QStringLiteral("new"), done); }).ok());
    EXPECT_EQ(keychain.stored(account), QStringLiteral("new"));
}

// Without a reachable secret service (tests run without a session bus) every
// call fails on the main thread, and nothing is kept anywhere else.
TEST(SecretServiceKeychainTest, FailsOnTheMainThreadWithoutASecretService)
{
    SecretServiceKeychain keychain;
    const QString account = QStringLiteral("quillmarsh-test-account");
    struct Outcome {
        std::optional<Keychain::Result> result;
        bool onMainThread = false;
    };
    // Both outcomes are captured by reference and filled in later, so they have to live until the
    // pump below has seen both completions.
    Outcome fromMain;
    Outcome fromWorker;
    auto recorder = [](Outcome& outcome) {
        return [&outcome](const Keychain::Result& result) {
            outcome.result = result;
            outcome.onMainThread = isMainThread();
        };
    };

    keychain.write(account, QStringLiteral("never stored"), recorder(fromMain));
    // The read starts on another thread, yet its completion has to run on the main one. The join
    // waits only for the call itself; were the read to block until the main thread handled
    // something, this would hang.
    std::jthread worker([&] { keychain.read(account, recorder(fromWorker)); });
    worker.join();

    EXPECT_TRUE(QM_PUMP_UNTIL(fromMain.result.has_value() && fromWorker.result.has_value()));

    for (const Outcome* outcome : {&fromMain, &fromWorker}) {
        ASSERT_TRUE(outcome->result.has_value());
        EXPECT_FALSE(outcome->result->ok());
        EXPECT_TRUE(outcome->onMainThread);
    }
    // NotFound would say that the store answered and has no such item, while here no store could
    // be asked.
    EXPECT_NE(fromMain.result->status, Keychain::Result::Status::NotFound);
}
