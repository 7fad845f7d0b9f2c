// SPDX-License-Identifier: GPL-3.0-or-later
// The inline translation card over a scripted translation client: its three
// states, Retry, a new target, the technical-detail guard, Copy and Read
// aloud, and Close stopping the request.
#include "translation/view/TranslationBoxModel.h"

#include "base/WorkPool.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXError.h"
#include "services/media/UserMessageError.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/Gate.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"
#include "translation/engine/Server.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>

namespace qm::test {
namespace {

// A client whose requests wait at a gate, then answer with the next scripted
// reply: a text, or a failure when it starts with "!". Records each request.
class ScriptedClient {
public:
    struct Request {
        QString text;
        std::optional<QString> source;
        QString target;
        QString model;
        bool thinking = true;
        TranslationEngine::Style style = TranslationEngine::Style::literal;
        bool stopped = false;
    };

    // Both callbacks stand in for the real back end. The translate callback captures this, so the
    // ScriptedClient must outlive the client it hands out and any request still running.
    TranslationClient client(bool findsBackEnd = true)
    {
        TranslationClient client;
        client.detectServer = [findsBackEnd]() -> std::optional<TranslationEngine::Server> {
            if (!findsBackEnd)
                return std::nullopt;
            return TranslationEngine::builtInServer(u"found-model"_qs);
        };
        client.translate = [this](const QString& text, const std::optional<QString>& source, const QString& target,
                                  const TranslationEngine::Server& server, bool thinking,
                                  TranslationEngine::Style style, std::stop_token token) {
            // An index rather than a reference: while this request waits at the gate another may
            // be appended, and the vector can then move its elements.
            std::size_t index = 0;
            {
                // The lock covers just the recording. Held across the gate, it would block
                // requests() on the test's thread for as long as the request waits.
                std::lock_guard lock(m_mutex);
                index = m_requests.size();
                m_requests.push_back({text, source, target, server.model, thinking, style});
            }
            try {
                // When the token is stopped while the request is held, the gate throws. The catch
                // marks this request and rethrows, so a stopped request uses up neither a scripted
                // failure nor a reply.
                gate.pass(token);
            } catch (...) {
                std::lock_guard lock(m_mutex);
                m_requests[index].stopped = true;
                throw;
            }
            // Scripts are taken after the gate, so with two requests held they go out in the order
            // of passing it, not of arrival.
            std::lock_guard lock(m_mutex);
            if (!m_failures.empty()) {
                const std::exception_ptr failure = m_failures.front();
                m_failures.pop_front();
                std::rethrow_exception(failure);
            }
            // With nothing scripted the reply is built from the request: target "de" and text
            // "Good morning." give "de:Good morning.", so a test can tell from the text which
            // target was asked for.
            const QString reply = m_replies.empty() ? target + u":"_qs + text : m_replies.front();
            if (!m_replies.empty())
                m_replies.pop_front();
            if (reply.startsWith(u'!'))
                throw std::runtime_error(reply.mid(1).toStdString());
            return reply;
        };
        return client;
    }

    void script(const QString& reply)
    {
        std::lock_guard lock(m_mutex);
        m_replies.push_back(reply);
    }
    // The next request fails with `failure`, before any scripted reply.
    void scriptFailure(std::exception_ptr failure)
    {
        std::lock_guard lock(m_mutex);
        m_failures.push_back(std::move(failure));
    }
    // Returns a copy taken under the lock, so a test can look at it while a worker adds or marks
    // requests. Call it again to see later changes.
    std::vector<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    Gate gate{Gate::State::open};

private:
    mutable std::mutex m_mutex;
    std::deque<QString> m_replies;
    std::deque<std::exception_ptr> m_failures;
    std::vector<Request> m_requests;
};

class TranslationBoxModelTest : public ::testing::Test {
protected:
    // The sentences expected below are English unless a test sets another language, and the
    // language is set in the standard defaults, not in the fixture's own.
    TranslationBoxModelTest() { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }

    std::unique_ptr<TranslationBoxModel> card(std::optional<QString> source = u"en"_qs, QString target = u"de"_qs,
                                              bool findsBackEnd = true)
    {
        TranslationBoxModel::Services services;
        // Reads the member when it is called, so a test sets it before start(). While it is empty
        // the card falls back on detectServer.
        services.chosenServer = [this] { return chosen; };
        services.client = scripted.client(findsBackEnd);
        services.client.workers = &workers;
        services.speech = &speech;
        services.defaults = &defaults;
        services.copyText = [this](const QString& text) { copied.append(text); };
        return std::make_unique<TranslationBoxModel>(u"Good morning."_qs, std::move(source), std::move(target),
                                                     std::move(services));
    }

    ScriptedClient scripted;
    std::optional<TranslationEngine::Server> chosen;
    InMemoryUserDefaults defaults;
    FakeSpeechSynthesizerControl speech;
    QStringList copied;
    // Two, as the application's: a stopped attempt winds down beside the
    // newer one. Last: it drains before what the attempts use goes.
    WorkPool workers{2};
};

TEST_F(TranslationBoxModelTest, ARejectedRequestShowsTheNoticeAndRetryAsksAgain)
{
    scripted.script(u"!The request was rejected."_qs);
    auto box = card();
    box->start();
    // Holds even though the gate is open and the worker may already have failed: the outcome
    // reaches the card only when the event loop turns.
    EXPECT_TRUE(box->isTranslating());
    ASSERT_TRUE(QM_PUMP_UNTIL(box->hasError()));
    EXPECT_EQ(box->errorText(), u"The request was rejected."_qs);
    EXPECT_FALSE(box->hasTranslation());

    // Closed before retry(), so the cleared error and the translating state can be checked before
    // any answer can come.
    scripted.gate.close();
    box->retry();
    EXPECT_FALSE(box->hasError());
    EXPECT_TRUE(box->isTranslating());
    scripted.gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(box->hasTranslation()));
    EXPECT_EQ(box->translation(), u"de:Good morning."_qs);
    EXPECT_FALSE(box->hasError());
    ASSERT_EQ(scripted.requests().size(), 2u);
}

TEST_F(TranslationBoxModelTest, EachRequestIsOneWholeTextWithReasoningOffInTheNaturalStyle)
{
    struct Case {
        std::optional<QString> chosenModel;
        std::optional<QString> source;
        QString expectedModel;
    };
    const Case cases[] = {
        {u"chosen-model"_qs, u"en"_qs, u"chosen-model"_qs},
        {std::nullopt, std::nullopt, u"found-model"_qs},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since a chosen server left over from the first would hide the
        // detected one in the second.
        chosen = c.chosenModel ? std::optional(TranslationEngine::builtInServer(*c.chosenModel)) : std::nullopt;
        auto box = card(c.source);
        box->start();
        ASSERT_TRUE(QM_PUMP_UNTIL(box->hasTranslation()));
        // The list grows over the cases, so the last entry belongs to this card. It is copied
        // because requests() returns a temporary.
        const ScriptedClient::Request request = scripted.requests().back();
        EXPECT_EQ(request.model, c.expectedModel);
        EXPECT_EQ(request.source, c.source);
        EXPECT_EQ(request.text, u"Good morning."_qs);
        EXPECT_FALSE(request.thinking);
        EXPECT_EQ(request.style, TranslationEngine::Style::natural);
    }
}

TEST_F(TranslationBoxModelTest, WithoutABackEndOrWithABlankAnswerTheCardFailsRatherThanWaits)
{
    {
        auto box = card(u"en"_qs, u"de"_qs, /*findsBackEnd=*/false);
        box->start();
        ASSERT_TRUE(QM_PUMP_UNTIL(box->hasError()));
        EXPECT_EQ(box->errorText(), u"Install the recommended package in Settings → Models & Quality."_qs);
    }
    // The client returns this as a success, as it does not start with "!". It is the card that
    // counts whitespace alone as no translation.
    scripted.script(u"  \n "_qs);
    auto box = card();
    box->start();
    ASSERT_TRUE(QM_PUMP_UNTIL(box->hasError()));
    EXPECT_EQ(box->errorText(), u"Translation could not finish. Try again."_qs);
    EXPECT_FALSE(box->hasTranslation());
}

TEST_F(TranslationBoxModelTest, AFailureNamingAModelIsHiddenUnlessModelNamesAreShown)
{
    const QString detail = u"gemma4-e2b-4bit.gguf could not be loaded"_qs;
    scripted.script(u"!"_qs + detail);
    auto box = card();
    box->start();
    ASSERT_TRUE(QM_PUMP_UNTIL(box->hasError()));
    EXPECT_EQ(box->errorText(), u"Translation could not finish. Try again."_qs);
    // The failure already shown changes its text with the setting, without a new request or a turn
    // of the event loop, so the card must keep the original words while it hides them.
    SettingsKeys::showModelNames.write(defaults, true);
    EXPECT_EQ(box->errorText(), detail);
}

// The engine's error carries the cause, so the card names it in the interface
// language whatever words come with it: none, or another language's. Words
// from outside that name a cause (an HTTP client's) name it too.
TEST_F(TranslationBoxModelTest, AFailureOfAKnownCauseReadsItsSentenceWhateverItsWords)
{
    struct Carrier {
        const char* name;
        std::function<std::exception_ptr(const FailureCauseCase&)> error;
    };
    const Carrier carriers[] = {
        {"the engine's error without words",
         [](const FailureCauseCase& c) { return std::make_exception_ptr(MLXError(QString(), c.cause)); }},
        {"the application's error in German",
         [](const FailureCauseCase& c) {
             return std::make_exception_ptr(UserMessageError(u"Die Übersetzung ist fehlgeschlagen."_qs, c.cause));
         }},
        {"words from outside",
         [](const FailureCauseCase& c) { return std::make_exception_ptr(std::runtime_error(c.written(false).toStdString())); }},
    };
    for (const char* language : interfaceLanguages) {
        // Must last over the whole pass: both the card's text and cause.sentence() are read in the
        // language it sets.
        const InterfaceLanguageScope scope(language);
        for (const Carrier& carrier : carriers) {
            for (const FailureCauseCase& cause : failureCauseCases()) {
                SCOPED_TRACE(std::string(language) + " · " + carrier.name + " · " + cause.name);
                scripted.scriptFailure(carrier.error(cause));
                auto box = card();
                box->start();
                ASSERT_TRUE(QM_PUMP_UNTIL(box->hasError()));
                EXPECT_EQ(box->errorText(), cause.sentence());
            }
        }
    }
}

TEST_F(TranslationBoxModelTest, ANewTargetClearsWhatIsShownAndTranslatesAgain)
{
    auto box = card();
    box->start();
    ASSERT_TRUE(QM_PUMP_UNTIL(box->hasTranslation()));
    // The first translation is in. Closing the gate now holds the second request, so the emptied
    // card can be seen before the French text comes.
    scripted.gate.close();
    box->setTargetLanguage(u"fr"_qs);
    EXPECT_TRUE(box->isTranslating());
    EXPECT_TRUE(box->translation().isEmpty());
    scripted.gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(box->hasTranslation()));
    EXPECT_EQ(box->translation(), u"fr:Good morning."_qs);
    EXPECT_EQ(scripted.requests().back().target, u"fr"_qs);
}

TEST_F(TranslationBoxModelTest, AnOlderAttemptNeverOverwritesANewerOne)
{
    scripted.gate.close();
    auto box = card();
    box->start();
    ASSERT_TRUE(scripted.gate.waitForHeld(1));
    box->setTargetLanguage(u"es"_qs);
    ASSERT_TRUE(scripted.gate.waitForHeld(1));
    // A held count does not tell which attempt is waiting. Opening the gate before the first one
    // is marked stopped could let it through with a "de:" reply.
    ASSERT_TRUE(QM_PUMP_UNTIL(scripted.requests().size() == 2u && scripted.requests()[0].stopped));
    scripted.gate.open();
    ASSERT_TRUE(QM_PUMP_UNTIL(box->hasTranslation()));
    // Delivers anything the older attempt may still have queued, so a late overwrite would show in
    // the checks below.
    drainMainThread();
    EXPECT_EQ(box->translation(), u"es:Good morning."_qs);
    EXPECT_FALSE(box->hasError());
}

TEST_F(TranslationBoxModelTest, CopyAndReadAloudActOnlyOnATranslation)
{
    scripted.script(u"!rejected"_qs);
    auto box = card(u"en"_qs, u"ru"_qs);
    box->start();
    ASSERT_TRUE(QM_PUMP_UNTIL(box->hasError()));
    EXPECT_FALSE(box->hasTranslation());
    // Nothing to copy after a failure: the error text must not be copied in place of a translation
    // either.
    box->copyTranslation();
    EXPECT_TRUE(copied.isEmpty());

    box->retry();
    ASSERT_TRUE(QM_PUMP_UNTIL(box->hasTranslation()));
    box->copyTranslation();
    EXPECT_EQ(copied, QStringList{u"ru:Good morning."_qs});
    box->toggleReadAloud();
    EXPECT_TRUE(box->isSpeaking());
    box->toggleReadAloud();
    EXPECT_FALSE(box->isSpeaking());
    EXPECT_EQ(*speech.journal(), (QStringList{u"readAloud.speak(ru:Good morning.|ru)"_qs, u"readAloud.stop"_qs}));

    // A target without a code is read with no language hint.
    auto unnamed = card(u"en"_qs, QString());
    unnamed->start();
    ASSERT_TRUE(QM_PUMP_UNTIL(unnamed->hasTranslation()));
    unnamed->toggleReadAloud();
    // The empty target gives the reply ":Good morning." and nothing after the bar. The journal
    // still holds the entries from above, so just the last is compared.
    EXPECT_EQ(speech.journal()->last(), u"readAloud.speak(:Good morning.|)"_qs);
}

TEST_F(TranslationBoxModelTest, CloseStopsTheRequestAndAsksToBeRemoved)
{
    scripted.gate.close();
    auto box = card();
    int dismissals = 0;
    QObject::connect(box.get(), &TranslationBoxModel::dismissRequested, [&] { ++dismissals; });
    box->start();
    ASSERT_TRUE(scripted.gate.waitForHeld(1));
    box->close();
    EXPECT_EQ(dismissals, 1);
    ASSERT_TRUE(QM_PUMP_UNTIL(scripted.requests().front().stopped));
    drainMainThread();
    EXPECT_FALSE(box->hasTranslation());
    // A stop ends in an exception from the client, yet the card must not show it as a failed
    // translation.
    EXPECT_FALSE(box->hasError());
}

// The card goes while the library view is torn down: its destructor must not
// turn the event loop, which would deliver queued work to the half-destroyed
// objects around it, nor wait for a worker that may need the main thread.
TEST_F(TranslationBoxModelTest, ACardDestroyedMidRequestNeitherWaitsNorTurnsTheEventLoop)
{
    scripted.gate.close();
    auto box = card();
    box->start();
    ASSERT_TRUE(scripted.gate.waitForHeld(1));
    bool delivered = false;
    // A probe: a queued call runs when the event loop turns, so the flag tells whether the
    // destructor turned it.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&delivered] { delivered = true; }, Qt::QueuedConnection);
    box.reset();
    EXPECT_FALSE(delivered);
    // The stopped worker ends by itself and hands nothing back.
    ASSERT_TRUE(QM_PUMP_UNTIL(scripted.requests().front().stopped));
    // Runs the probe, which writes to a local and so has to arrive before the test returns. Its
    // arrival also shows that it really had been queued.
    drainMainThread();
    EXPECT_TRUE(delivered);
}

// The application quitting drains the pool the attempts run on: the waiting
// request is stopped, the drain waits for it to end, and the card is handed
// nothing.
TEST_F(TranslationBoxModelTest, ADrainedPoolStopsTheRequestAndHandsTheCardNothing)
{
    scripted.gate.close();
    auto box = card();
    box->start();
    ASSERT_TRUE(scripted.gate.waitForHeld(1));
    workers.drain();
    // No pumping needed: drain() returned after the worker ended, and the mark was made before
    // that.
    EXPECT_TRUE(scripted.requests().front().stopped);
    drainMainThread();
    // The card is left in the state it had, since neither a reply nor the stop is passed on to it.
    EXPECT_TRUE(box->isTranslating());
    EXPECT_FALSE(box->hasError());
}

} // namespace
} // namespace qm::test
