// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/translation/AppleTranslator.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "speech/translation/AppleTranslatorError.h"
#include "speech/translation/FakeTranslationSessionProvider.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace qm {
namespace {

using test::FakeTranslationSessionProvider;

// How a request ended: its text, or its error's code (0 for any other error).
struct Outcome {
    std::optional<QString> text;
    // -1 means no error, so an answered request cannot be mistaken for any of the codes 0 to 3.
    int code = -1;
};

Outcome outcomeOf(OneShot<QString> answer)
{
    // The typed handler must come first: it keeps the translator's own code, while anything else,
    // such as the runtime_error of a failed session, falls through to 0.
    try {
        return {answer.wait(), -1};
    } catch (const AppleTranslatorError& error) {
        return {std::nullopt, error.code()};
    } catch (...) {
        return {std::nullopt, 0};
    }
}

class AppleTranslatorTest : public ::testing::Test {
protected:
    // The provider and the clock are declared before the translator because it is built from them,
    // and so they also outlive it.
    std::shared_ptr<FakeTranslationSessionProvider> provider = std::make_shared<FakeTranslationSessionProvider>();
    ManualClock clock;
    AppleTranslator translator{provider, clock};

    // A host on screen whose task runs for every new request, as the QML host does.
    void mountHost()
    {
        // Both ends of the connection live on the test's thread, so handleSession runs inside
        // request() and the provider has the call by the time request() returns. Call this once
        // per test: a second call would connect the slot twice.
        translator.setReady(true);
        QObject::connect(&translator, &AppleTranslator::requestNonceChanged, &translator,
                         &AppleTranslator::handleSession);
    }

    // Runs `translate` on a worker thread, serving the main thread meanwhile
    // until `whileWaiting` has run and the call has ended.
    Outcome translateOnWorker(const QString& text, const std::function<void()>& whileWaiting = {})
    {
        // Only the translator's own errors become an Outcome here; any other exception travels
        // through the future to the test. Capturing by reference holds because the call has ended
        // before this function returns.
        auto call = std::async(std::launch::async, [&] {
            try {
                return Outcome{translator.translate(text, u"en"_qs, u"ru"_qs), -1};
            } catch (const AppleTranslatorError& error) {
                return Outcome{std::nullopt, error.code()};
            }
        });
        if (whileWaiting) {
            // Either sign shows that the request has arrived: without a running host task it stays
            // pending, while a mounted host may already have passed it to the provider and cleared
            // the pending slot.
            EXPECT_TRUE(QM_PUMP_UNTIL(translator.hasPending() || provider->callCount() > 0));
            whileWaiting();
        }
        return test::serveMainThreadUntilReady(call);
    }
};

TEST_F(AppleTranslatorTest, WithoutAHostEveryRequestFailsWithCodeOneAndChangesNothing)
{
    // The spy and the saved nonce are taken before both refusals, one through request() and one
    // through translate(), so the checks below cover the two ways in.
    QSignalSpy nonces(&translator, &AppleTranslator::requestNonceChanged);
    const QUuid nonce = translator.requestNonce();
    EXPECT_EQ(outcomeOf(translator.request(u"hello"_qs, u"en"_qs, u"ru"_qs)).code, 1);
    EXPECT_EQ(translateOnWorker(u"hello"_qs).code, 1);
    EXPECT_EQ(translator.requestNonce(), nonce);
    EXPECT_EQ(nonces.count(), 0);
    EXPECT_FALSE(translator.configuration());
    EXPECT_FALSE(translator.lastError());
    EXPECT_FALSE(translator.hasPending());
    EXPECT_EQ(provider->callCount(), 0u);
}

TEST_F(AppleTranslatorTest, ASecondRequestWhileOneWaitsFailsWithCodeTwoAndTheFirstIsServed)
{
    translator.setReady(true); // a host whose task has not run yet
    OneShot<QString> first = translator.request(u"hello"_qs, std::nullopt, u"ru"_qs);
    const QUuid nonce = translator.requestNonce();
    // The refusal must not touch the first request's state: the nonce stays, and the configuration
    // is still the pair without a source, not en to es.
    EXPECT_EQ(outcomeOf(translator.request(u"other"_qs, u"en"_qs, u"es"_qs)).code, 2);
    EXPECT_EQ(translator.requestNonce(), nonce);
    EXPECT_EQ(translator.configuration(), (TranslationConfiguration{std::nullopt, u"ru"_qs}));

    translator.handleSession();
    EXPECT_FALSE(translator.hasPending());
    ASSERT_EQ(provider->callCount(), 1u);
    EXPECT_EQ(provider->call(0).text, u"hello"_qs);
    EXPECT_FALSE(provider->call(0).configuration.source);
    provider->answer(0, u"привет"_qs);
    test::drainMainThread();
    EXPECT_EQ(outcomeOf(first).text, u"привет"_qs);

    // A host task with nothing waiting does nothing.
    translator.handleSession();
    EXPECT_EQ(provider->callCount(), 1u);
}

// The second round asks for an equal configuration, so only the new nonce can start the host's
// task again; hence two signals for two requests. The number in each answer keeps the first from
// passing for the second.
TEST_F(AppleTranslatorTest, ARepeatedLanguagePairIsServedAgain)
{
    mountHost();
    QSignalSpy nonces(&translator, &AppleTranslator::requestNonceChanged);
    for (int i = 0; i < 2; ++i) {
        OneShot<QString> answer = translator.request(u"hello"_qs, u"en"_qs, u"ru"_qs);
        ASSERT_EQ(provider->callCount(), std::size_t(i + 1));
        provider->answer(std::size_t(i), u"привет "_qs + QString::number(i));
        test::drainMainThread();
        EXPECT_EQ(outcomeOf(answer).text, u"привет "_qs + QString::number(i));
    }
    EXPECT_EQ(nonces.count(), 2);
    EXPECT_EQ(provider->call(1).configuration, (TranslationConfiguration{u"en"_qs, u"ru"_qs}));
}

TEST_F(AppleTranslatorTest, AWorkerCallerWaitsForTheHostsAnswer)
{
    mountHost();
    const Outcome outcome = translateOnWorker(u"hello"_qs, [&] { provider->answer(0, u"привет"_qs); });
    EXPECT_EQ(outcome.text, u"привет"_qs);
}

TEST_F(AppleTranslatorTest, TheHostLeavingFailsTheWaitingCallerPromptly)
{
    translator.setReady(true); // the host leaves before its task takes the request
    // Withdrawing readiness fails the waiting request with code 1, the same as having no host at
    // all, and no time is advanced on the clock, so the ceiling plays no part.
    const Outcome outcome = translateOnWorker(u"hello"_qs, [&] { translator.setReady(false); });
    EXPECT_EQ(outcome.code, 1);
    EXPECT_FALSE(translator.hasPending());
    EXPECT_EQ(provider->callCount(), 0u);

    // The next host serves the next request.
    mountHost();
    OneShot<QString> next = translator.request(u"again"_qs, u"en"_qs, u"ru"_qs);
    // The abandoned request never reached the provider, so this one is call 0.
    provider->answer(0, u"снова"_qs);
    test::drainMainThread();
    EXPECT_EQ(outcomeOf(next).text, u"снова"_qs);
}

TEST_F(AppleTranslatorTest, AnUnansweredSessionFailsAtTheCeilingAndItsLateAnswerIsDropped)
{
    mountHost();
    OneShot<QString> stuck = translator.request(u"hello"_qs, u"en"_qs, u"ru"_qs);
    // Time may move only once the request's timeout sleeps on the clock; an advance made earlier
    // would not count towards it.
    ASSERT_TRUE(clock.waitForSleepers(1));
    // One second short of the ceiling the request must still be open, and the next second, which
    // reaches the ceiling exactly, must end it.
    clock.advance(AppleTranslator::ceiling - std::chrono::seconds(1));
    test::drainMainThread();
    EXPECT_FALSE(stuck.isSettled());
    clock.advance(std::chrono::seconds(1));
    // Settling may need work on the main thread, so the wait keeps serving it instead of checking
    // once.
    EXPECT_TRUE(QM_PUMP_UNTIL(stuck.isSettled()));
    try {
        stuck.wait();
        FAIL() << "the request was answered";
    } catch (const AppleTranslatorError& error) {
        EXPECT_EQ(error.code(), 3);
        EXPECT_EQ(error.localizedDescription(), u"Translation did not finish in time"_qs);
    }

    // The session's late failure changes nothing; a later request is accepted.
    provider->fail(0, std::make_exception_ptr(std::runtime_error("late")));
    test::drainMainThread();
    // Neither the timeout nor the late failure is recorded here, unlike the failure of a session
    // whose request is still open.
    EXPECT_FALSE(translator.lastError());
    OneShot<QString> later = translator.request(u"again"_qs, u"en"_qs, u"ru"_qs);
    // The timed-out session remains call 0 in the provider, so the later request is call 1.
    provider->answer(1, u"снова"_qs);
    test::drainMainThread();
    EXPECT_EQ(outcomeOf(later).text, u"снова"_qs);
}

TEST_F(AppleTranslatorTest, ARequestNoHostTookFailsAtTheCeilingAndFreesTheSlot)
{
    // Readiness is set without the connection made by mountHost, so the request stays in the
    // pending slot and the ceiling has to clear it there.
    translator.setReady(true);
    OneShot<QString> waiting = translator.request(u"hello"_qs, u"en"_qs, u"ru"_qs);
    ASSERT_TRUE(clock.waitForSleepers(1));
    clock.advance(AppleTranslator::ceiling);
    EXPECT_TRUE(QM_PUMP_UNTIL(waiting.isSettled()));
    EXPECT_EQ(outcomeOf(waiting).code, 3);
    EXPECT_FALSE(translator.hasPending());
    // The host's task finds nothing to serve, and the next request is not refused.
    translator.handleSession();
    EXPECT_EQ(provider->callCount(), 0u);
    OneShot<QString> next = translator.request(u"again"_qs, u"en"_qs, u"ru"_qs);
    // A refused request would already be settled with an error; one still waiting shows that the
    // slot was free.
    EXPECT_FALSE(next.isSettled());
}

TEST_F(AppleTranslatorTest, AFailedSessionReachesTheCallerAndStaysTheLastError)
{
    mountHost();
    QSignalSpy errors(&translator, &AppleTranslator::lastErrorChanged);
    OneShot<QString> failing = translator.request(u"hello"_qs, u"en"_qs, u"xx"_qs);
    provider->fail(0, std::make_exception_ptr(std::runtime_error("unsupported pair")));
    test::drainMainThread();
    // The session's runtime_error reaches the caller as it is, hence code 0, while its what() text
    // becomes the last error.
    EXPECT_EQ(outcomeOf(failing).code, 0);
    EXPECT_EQ(translator.lastError(), u"unsupported pair"_qs);

    OneShot<QString> working = translator.request(u"hello"_qs, u"en"_qs, u"ru"_qs);
    provider->answer(1, u"привет"_qs);
    test::drainMainThread();
    EXPECT_EQ(outcomeOf(working).text, u"привет"_qs);
    // A later success does not clear the last error, and the single signal shows that it was not
    // set again either.
    EXPECT_EQ(translator.lastError(), u"unsupported pair"_qs);
    EXPECT_EQ(errors.count(), 1);
}

TEST_F(AppleTranslatorTest, ErrorsCarryTheirDomainCodesAndTranslatedMessages)
{
    struct Row {
        AppleTranslatorError error;
        int code;
        QString message;
    };
    const std::vector<Row> rows{
        {AppleTranslatorError::hostNotMounted(), 1, u"Translation host not mounted yet"_qs},
        {AppleTranslatorError::alreadyInFlight(), 2, u"Another translation is already in flight"_qs},
        {AppleTranslatorError::timedOut(), 3, u"Translation did not finish in time"_qs},
    };
    EXPECT_STREQ(AppleTranslatorError::domain, "AppleTranslator");
    for (const Row& row : rows) {
        EXPECT_EQ(row.error.code(), row.code);
        EXPECT_EQ(row.error.message(), row.message);
        // This checks that each message has a Russian and a Spanish translation differing from the
        // source text, not what the translation says.
        for (const QString& language : {u"ru"_qs, u"es"_qs})
            EXPECT_NE(localizedForLanguage(row.message, language), row.message) << language.toStdString();
    }
}

TEST_F(AppleTranslatorTest, TheSharedBridgeOnThisPlatformHasNoHostAndRefusesWithCodeOne)
{
    // First used from a worker, it still lives on the main thread.
    AppleTranslator& shared = *std::async(std::launch::async, [] { return &AppleTranslator::shared(); }).get();
    // The get() above blocks the main thread without serving it, so shared() has to return without
    // help from the event loop.
    EXPECT_FALSE(shared.provider().exists());
    EXPECT_EQ(shared.thread(), QCoreApplication::instance()->thread());
    auto call = std::async(std::launch::async, [&] {
        try {
            shared.translate(u"hello"_qs, std::nullopt, u"ru"_qs);
            // Returned only if translate() gives an answer, so that the comparison with 1 fails.
            return -1;
        } catch (const AppleTranslatorError& error) {
            return error.code();
        }
    });
    // Here the main thread is served while the worker waits, so the refusal may pass through the
    // event loop.
    EXPECT_TRUE(QM_PUMP_UNTIL(test::hasEnded(call)));
    EXPECT_EQ(call.get(), 1);
}

} // namespace
} // namespace qm
