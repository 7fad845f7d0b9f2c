// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/NemotronTestFixture.h"

#include "support/EventLoop.h"
#include "support/LoggedText.h"

namespace qm {
namespace {

using test::onWorker;
using Token = NemotronStreamEngine::SessionToken;

// A live session over loaded models, with every update recorded.
class NemotronLiveSessionTest : public test::NemotronTestFixture {
protected:
    // Filled by the callback that begin() registers. Updates arrive asynchronously, so tests pump
    // or drain the event loop before they read this list.
    QList<std::pair<Token, QString>> updates;

    void SetUp() override
    {
        NemotronTestFixture::SetUp();
        installVerifiedFolder();
        // Downloads are off, so the models have to come from the folder installed just above. A
        // fatal failure here keeps the test body from running.
        ASSERT_NE(load(false), nullptr);
    }

    // Starts a Russian session whose updates are recorded under the token they arrive with. ASSERT
    // macros cannot be used in a function that returns a value, so a refused begin is recorded as
    // a failure and a default token is returned.
    Token begin()
    {
        const auto token = onWorker([&] {
            return engine->beginSession(u"ru-RU"_qs, [this](const Token& t, const QString& text) {
                updates.append({t, text});
            });
        });
        EXPECT_TRUE(token.has_value());
        return token.value_or(Token{});
    }

    // An empty string has several causes in these tests: no audio was fed, the session had already
    // ended, or the manager's finish failed.
    QString finish(const Token& token)
    {
        return onWorker([&] { return engine->finishSession(token); });
    }

    // The array length serves as its identity: feeding 100 samples shows up as the call
    // m1.process(100) and as the word w100 in the text. The sample value plays no part in the
    // checks.
    void feed(const Token& token, qsizetype count) { engine->feed(std::vector<float>(std::size_t(count), 0.1f), token); }

    // Keeps arrival order and drops updates of other tokens, so two sessions in one test can be
    // checked apart.
    QStringList updatesOf(const Token& token) const
    {
        QStringList texts;
        for (const auto& [t, text] : updates) {
            if (t == token)
                texts.append(text);
        }
        return texts;
    }
};

TEST_F(NemotronLiveSessionTest, FinishingWaitsForTheQueueAndReturnsTrimmedTextOnce)
{
    const Token token = begin();
    // Beginning makes exactly these three manager calls, which is why the check after finishing
    // starts at mid(3).
    EXPECT_EQ(backend->callsOf(u"m1."_qs),
              (QStringList{u"m1.loadModels"_qs, u"m1.reset"_qs, u"m1.setLanguage(ru-RU)"_qs}));
    // Closed before the first feed, so that array 100 is held in processing while 200 has to wait
    // in the queue.
    backend->script.processGate.close();
    feed(token, 100);
    feed(token, 0); // nothing is queued
    feed(token, 200);
    ASSERT_TRUE(backend->script.processGate.waitForHeld(1));
    backend->script.processGate.open();
    // Each update carries the whole text so far, not just the new word: first w100, then w100
    // w200.
    ASSERT_TRUE(QM_PUMP_UNTIL(updatesOf(token).size() == 2));
    EXPECT_EQ(updatesOf(token), (QStringList{u"w100"_qs, u"w100 w200"_qs}));

    EXPECT_EQ(finish(token), u"w100 w200"_qs);
    EXPECT_EQ(backend->callsOf(u"m1."_qs).mid(3),
              (QStringList{u"m1.process(100)"_qs, u"m1.process(200)"_qs, u"m1.finish"_qs, u"m1.cleanup"_qs}));
    // The first finish ended the session, so the same token now yields nothing and makes no second
    // transcript.
    EXPECT_EQ(finish(token), QString());
    EXPECT_EQ(engine->sessionCount(), 0);
}

TEST_F(NemotronLiveSessionTest, TwelveArraysFedIntoAStalledPumpLeaveOnlyTheNewestEight)
{
    const Token token = begin();
    backend->script.processGate.close();
    feed(token, 1000); // taken by the pump and held there
    // Array 1000 must have left the queue before the others are fed. Otherwise it would take up
    // one of the eight places and could itself be dropped.
    ASSERT_TRUE(backend->script.processGate.waitForHeld(1));
    // The queue keeps eight arrays and drops the oldest: after 12 feeds, 1 to 4 are gone and 5 to
    // 12 remain. Array 1000 is already with the manager and does not count.
    for (int length = 1; length <= 12; ++length)
        feed(token, length);
    backend->script.processGate.open();
    // Finishing waits for the backlog, so the text holds the array in progress and all eight
    // queued ones, in feeding order.
    EXPECT_EQ(finish(token), u"w1000 w5 w6 w7 w8 w9 w10 w11 w12"_qs);
}

TEST_F(NemotronLiveSessionTest, ASupersededSessionGetsNoUpdatesButItsAudioIsDecodedAndItsManagerCleanedUp)
{
    // The gate steps the first pump one array at a time, which fixes the moment at which the
    // second session takes over.
    const Token first = begin();
    backend->script.processGate.close();
    feed(first, 10);
    ASSERT_TRUE(backend->script.processGate.waitForHeld(1));

    // The second begin waits for the compute permit the first pump holds;
    // meanwhile more audio queues for the first session.
    auto second = std::async(std::launch::async, [&] { return engine->beginSession(std::nullopt, {}); });
    // The first session accounts for one use and the waiting begin for the other. Reaching 2 shows
    // that the second begin is under way before more audio is fed.
    ASSERT_TRUE(QM_PUMP_UNTIL(worker()->activeUseCount == 2));
    // The first session is still the active one while the second begin waits, so arrays 20 and 30
    // are accepted.
    feed(first, 20);
    feed(first, 30);
    // Array 10 goes through; the begin takes the permit next and the pump
    // then holds array 20 until the first session is superseded.
    backend->script.processGate.allow(1);
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(second)));
    const auto secondToken = second.get();
    ASSERT_TRUE(secondToken);
    EXPECT_FALSE(*secondToken == first);
    feed(first, 40); // no longer active: dropped

    backend->script.processGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(backend->callsOf(u"m1."_qs).contains(u"m1.cleanup"_qs)));
    // Arrays 20 and 30 were queued before the takeover and are still processed, followed by finish
    // and cleanup. Array 40 came after it and never reaches the manager.
    EXPECT_EQ(backend->callsOf(u"m1."_qs).mid(3),
              (QStringList{u"m1.process(10)"_qs, u"m1.process(20)"_qs, u"m1.process(30)"_qs, u"m1.finish"_qs,
                           u"m1.cleanup"_qs}));
    // Lets updates already posted to the main thread arrive, so that a wrongly sent one would be
    // in the list before it is checked.
    test::drainMainThread();
    EXPECT_EQ(updatesOf(first), QStringList{u"w10"_qs});
    EXPECT_EQ(finish(first), QString());
    // The newer session holds the pin until it ends.
    EXPECT_TRUE(worker()->isPinned);

    // This session was begun without a callback, so its text can be seen only through the result
    // of finish.
    feed(*secondToken, 50);
    EXPECT_EQ(finish(*secondToken), u"w50"_qs);
    EXPECT_FALSE(worker()->isPinned);
}

TEST_F(NemotronLiveSessionTest, UnloadIsRefusedWhileASessionLivesAndGrantedOnceTheLastOneEnds)
{
    // A live session pins the worker even when no audio has been fed, and the pin goes with a
    // refused unload. Finishing removes it, after which the same unload call succeeds.
    const Token token = begin();
    EXPECT_TRUE(worker()->isPinned);
    EXPECT_FALSE(engine->unloadSharedModels());
    EXPECT_TRUE(engine->hasSharedModels());

    EXPECT_EQ(finish(token), QString());
    EXPECT_FALSE(worker()->isPinned);
    EXPECT_TRUE(engine->unloadSharedModels());
    EXPECT_FALSE(engine->hasSharedModels());
}

TEST_F(NemotronLiveSessionTest, AProcessingFailureLosesOnlyThatArrayAndAFinishFailureGivesEmptyText)
{
    const Token token = begin();
    // The manager fails for the array of length 5 alone; length 6 has to go through afterwards.
    backend->script.failProcessLength = 5;
    feed(token, 5);
    feed(token, 6);
    backend->script.failFinish = true;
    EXPECT_EQ(finish(token), QString());
    const QString log = test::loggedLines();
    EXPECT_TRUE(log.contains(u"Nemotron process failed: The manager could not process audio."_qs));
    EXPECT_TRUE(log.contains(u"Nemotron streaming finish failed: The manager could not finish."_qs));
    // Shows that the pump went on after the failure instead of stopping at the first bad array.
    EXPECT_TRUE(backend->callsOf(u"m1."_qs).contains(u"m1.process(6)"_qs));
    // Cleanup still comes last although finish failed, so the manager is released on that path
    // too.
    EXPECT_EQ(backend->callsOf(u"m1."_qs).last(), u"m1.cleanup"_qs);
    EXPECT_FALSE(worker()->isPinned);
}

TEST_F(NemotronLiveSessionTest, ABeginWhoseManagerCannotLoadCleansUpUnpinsAndLogs)
{
    backend->script.failManagerLoad = true;
    const auto token = onWorker([&] { return engine->beginSession(std::nullopt, {}); });
    EXPECT_FALSE(token.has_value());
    // Neither reset nor setLanguage appears: the begin stops at the failed load and goes straight
    // to cleanup.
    EXPECT_EQ(backend->callsOf(u"m1."_qs), (QStringList{u"m1.loadModels"_qs, u"m1.cleanup"_qs}));
    EXPECT_TRUE(test::loggedLines().contains(u"Nemotron streaming session failed: The manager refused the models."_qs));
    EXPECT_FALSE(worker()->isPinned);
    EXPECT_EQ(worker()->activeUseCount, 0);
}

TEST_F(NemotronLiveSessionTest, ABeginOvertakenWhileStartingCleansUpAndReturnsNothing)
{
    // Holds the first begin inside its manager's loadModels, before it has a session to return.
    backend->script.managerLoadGate.close();
    auto first = std::async(std::launch::async, [&] { return engine->beginSession(std::nullopt, {}); });
    ASSERT_TRUE(QM_PUMP_UNTIL(backend->script.managerLoadGate.held() >= 1));
    // The second begin counts itself, then waits for the permit the first holds.
    auto second = std::async(std::launch::async, [&] { return engine->beginSession(std::nullopt, {}); });
    ASSERT_TRUE(QM_PUMP_UNTIL(worker()->activeUseCount == 2));
    backend->script.managerLoadGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(first) && test::hasEnded(second)));
    EXPECT_FALSE(first.get().has_value());
    const auto token = second.get();
    ASSERT_TRUE(token);
    // The overtaken begin notices after its load returns and cleans up before reset or
    // setLanguage. The m1 prefix picks the first manager, so calls of the second session's manager
    // are not in this list.
    EXPECT_EQ(backend->callsOf(u"m1."_qs), (QStringList{u"m1.loadModels"_qs, u"m1.cleanup"_qs}));
    // The one session left is that of the second begin, which also keeps the worker pinned until
    // it is finished.
    EXPECT_EQ(engine->sessionCount(), 1);
    EXPECT_TRUE(worker()->isPinned);
    EXPECT_EQ(finish(*token), QString());
    EXPECT_FALSE(worker()->isPinned);
}

TEST_F(NemotronLiveSessionTest, ABeginCancelledWhileStartingGivesBackItsLeaseAndPin)
{
    std::stop_source stop;
    backend->script.managerLoadGate.close();
    auto begin = std::async(std::launch::async, [&] { return engine->beginSession(std::nullopt, {}, stop.get_token()); });
    ASSERT_TRUE(QM_PUMP_UNTIL(backend->script.managerLoadGate.held() >= 1));
    // The pin is taken before the manager has loaded, so a cancelled begin has something to give
    // back.
    EXPECT_TRUE(worker()->isPinned);
    // The stop is requested while the load is held. The held call still has to return once the
    // gate opens; the begin then cleans up instead of handing out a session.
    stop.request_stop();
    backend->script.managerLoadGate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(test::hasEnded(begin)));
    EXPECT_FALSE(begin.get().has_value());
    EXPECT_EQ(backend->callsOf(u"m1."_qs), (QStringList{u"m1.loadModels"_qs, u"m1.cleanup"_qs}));
    EXPECT_EQ(engine->sessionCount(), 0);
    EXPECT_FALSE(worker()->isPinned);
    EXPECT_EQ(worker()->activeUseCount, 0);
}

} // namespace
} // namespace qm
