// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetEngineFixture.h"

#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include <QDir>

#include <latch>
#include <thread>

namespace qm {
namespace {

using Language = BatchAsrLanguage;
using Workload = LocalComputeCoordinator::Workload;

class ParakeetRecognitionTest : public test::ParakeetEngineFixture {
protected:
    void SetUp() override
    {
        // The base has to be set up before the pack is installed. Each test thus starts with the
        // pack on disk and the engine not yet loaded.
        ParakeetEngineFixture::SetUp();
        install();
    }

    // Starts a recognition of `sampleCount` samples on its own thread.
    std::future<std::optional<QString>> startTranscribing(qsizetype sampleCount, std::stop_token token = {})
    {
        // The async policy is required: a deferred call would not start until get(), and the tests
        // wait for it to be queued long before that. The samples live inside the task, so they
        // last as long as the call.
        return std::async(std::launch::async, [this, sampleCount, token] {
            const std::vector<float> samples(std::size_t(sampleCount), 0.5f);
            return engine->transcribe(samples, std::nullopt, Workload::fileSpeech, token);
        });
    }

    void waitForLaneWaiters(int count)
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
        // line.
        ASSERT_TRUE(QM_PUMP_UNTIL(engine->lifecycleLane().waiterCount() >= count));
    }

    // No use of the fast worker is left waiting or working.
    bool noUseLeft() const
    {
        const auto fast = worker();
        // No worker at all counts as no use, so a test that needs a loaded engine checks that
        // separately.
        return !fast || fast->activeUseCount == 0;
    }
};

TEST_F(ParakeetRecognitionTest, TheFirstRequestLoadsTheEngineAndGetsTrimmedText)
{
    EXPECT_EQ(transcribe(1600), u"words 1600"_qs);
    EXPECT_TRUE(engine->isLoaded());
    const auto recognitions = backend->recognitions();
    ASSERT_EQ(recognitions.size(), 1u);
    EXPECT_EQ(recognitions[0].decoderLayers, 2);
    EXPECT_TRUE(noUseLeft());
}

TEST_F(ParakeetRecognitionTest, AnEmptyBufferReturnsNoneWithoutLoading)
{
    // The empty buffer is turned away before the engine is touched: no load is recorded and no
    // worker is created.
    EXPECT_EQ(transcribe(0), std::nullopt);
    EXPECT_TRUE(backend->loads().empty());
    EXPECT_FALSE(worker());
}

TEST_F(ParakeetRecognitionTest, ResultsUnderTheConfidenceFloorOrWithoutTextAreDropped)
{
    struct Row {
        BatchAsrResult answer;
        std::optional<QString> expected;
    };
    // The floor of 0.3 is inclusive, so 0.3 passes and 0.29 does not. Text is trimmed before it is
    // judged, so mere white space gives none even at 0.95. The rows share one engine, so a dropped
    // result must leave it ready for the next.
    const std::vector<Row> rows{
        {{u"exactly at the floor"_qs, 0.3f}, u"exactly at the floor"_qs},
        {{u"just under"_qs, 0.29f}, std::nullopt},
        {{u" \n\t "_qs, 0.95f}, std::nullopt},
        {{u"\n sure \n"_qs, 1.0f}, u"sure"_qs},
    };
    for (const Row& row : rows) {
        backend->answer(row.answer);
        EXPECT_EQ(transcribe(320), row.expected) << row.answer.text.toStdString();
    }
    EXPECT_TRUE(noUseLeft());
}

TEST_F(ParakeetRecognitionTest, AFailedRecognitionLogsReleasesTheLeaseAndKeepsTheEngine)
{
    backend->failRecognition();
    // The caller sees the same empty answer as for a dropped result; the single log line below is
    // what tells a failure apart. The engine stays loaded and its lane free, so a later request
    // can go ahead.
    EXPECT_EQ(transcribe(320), std::nullopt);
    EXPECT_TRUE(engine->isLoaded());
    EXPECT_TRUE(noUseLeft());
    EXPECT_TRUE(engine->lifecycleLane().isAvailable());
    EXPECT_EQ(test::loggedLines().count(u"ParakeetEngine: transcribe failed — recognition failed"_qs), 1);
}

TEST_F(ParakeetRecognitionTest, RequestsRunInTheirOrderOfArrival)
{
    // Loaded beforehand, so the requests queue behind a recognition and not behind a load.
    ASSERT_TRUE(ensureLoaded(false));
    backend->stallRecognitions();
    auto first = startTranscribing(100);
    // The first request must be inside the recogniser before the second starts, and the second
    // must be in the lane before the third. Without these waits the three threads would race and
    // their order would be chance.
    backend->waitForRecognitions(1);
    auto second = startTranscribing(200);
    waitForLaneWaiters(1);
    auto third = startTranscribing(300);
    waitForLaneWaiters(2);
    backend->resume();
    EXPECT_EQ(first.get(), u"words 100"_qs);
    EXPECT_EQ(second.get(), u"words 200"_qs);
    EXPECT_EQ(third.get(), u"words 300"_qs);
    std::vector<qsizetype> order;
    for (const auto& recognition : backend->recognitions())
        order.push_back(recognition.sampleCount);
    EXPECT_EQ(order, (std::vector<qsizetype>{100, 200, 300}));
}

TEST_F(ParakeetRecognitionTest, ACallerCancelledWhileQueuedGetsNoneInItsTurn)
{
    ASSERT_TRUE(ensureLoaded(false));
    backend->stallRecognitions();
    auto first = startTranscribing(100);
    backend->waitForRecognitions(1);
    std::stop_source stop;
    auto cancelled = startTranscribing(200, stop.get_token());
    waitForLaneWaiters(1);
    // The stop comes while the request is still queued and before the backend moves on. The
    // request then gets none in its turn, and the single recorded recognition shows that it never
    // reached the recogniser.
    stop.request_stop();
    backend->resume();
    EXPECT_EQ(first.get(), u"words 100"_qs);
    EXPECT_EQ(cancelled.get(), std::nullopt);
    EXPECT_EQ(backend->recognitions().size(), 1u);
    EXPECT_TRUE(engine->lifecycleLane().isAvailable());
}

TEST_F(ParakeetRecognitionTest, ARecognitionDuringTheInstallDownloadReturnsNoneAtOnce)
{
    // With the folder gone the engine has to run the install work below, which holds the install
    // open until the test lets it finish.
    QDir(installFolder()).removeRecursively();
    std::latch installing(1);
    std::latch finish(1);
    installWork = [&](const auto&, const auto&, std::stop_token) {
        // The latches count one install, so this work may run once; by the last request the pack
        // is on disk again.
        installing.count_down();
        finish.wait();
        pack.writeInto(installFolder());
        return installFolder();
    };
    const bool installed = test::onWorker([&] {
        auto install = std::async(std::launch::async, [&] { return engine->ensureLoaded(true); });
        installing.wait();
        const std::vector<float> samples(320, 0.5f);
        const auto during = engine->transcribe(samples, u"en"_qs, Workload::interactiveSpeech);
        // Comes after transcribe() has returned, on purpose: a request that waited for the install
        // would hang here, as nothing else lets the install finish.
        finish.count_down();
        return !during && install.get();
    });
    EXPECT_TRUE(installed);
    EXPECT_TRUE(backend->recognitions().empty());
    EXPECT_EQ(transcribe(320), u"words 320"_qs);
}

TEST_F(ParakeetRecognitionTest, LanguagesAreSupportedCaseBlindButHintedOnlyWhenWrittenExactly)
{
    struct Row {
        std::optional<QString> code;
        bool supported;
        std::optional<Language> hint;
    };
    // Support and hint are separate questions. "EN" is supported but gives no hint, tr and no are
    // supported without one, and mt and be give a hint without being supported. "auto" is matched
    // exactly, unlike the language codes, so "AUTO" is refused.
    const std::vector<Row> rows{
        {std::nullopt, true, std::nullopt},
        {u"auto"_qs, true, std::nullopt},
        {u""_qs, true, std::nullopt},
        {u"AUTO"_qs, false, std::nullopt},
        {u"EN"_qs, true, std::nullopt},
        {u"en"_qs, true, Language::en},
        {u"ru"_qs, true, Language::ru},
        {u"el"_qs, true, Language::el},
        {u"tr"_qs, true, std::nullopt},
        {u"no"_qs, true, std::nullopt},
        {u"mt"_qs, false, Language::mt},
        {u"be"_qs, false, Language::be},
        {u"ja"_qs, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code.value_or(u"(none)"_qs).toStdString());
        EXPECT_EQ(ParakeetEngine::supportsLanguage(row.code), row.supported);
        EXPECT_EQ(ParakeetEngine::languageHint(row.code), row.hint);
    }
}

TEST_F(ParakeetRecognitionTest, TheSupportedAndHintedCodeSetsAreExact)
{
    const QStringList supported{u"en"_qs, u"ru"_qs, u"es"_qs, u"de"_qs, u"fr"_qs, u"it"_qs, u"pt"_qs,
                                u"nl"_qs, u"pl"_qs, u"uk"_qs, u"tr"_qs, u"cs"_qs, u"sk"_qs, u"hu"_qs,
                                u"ro"_qs, u"sv"_qs, u"da"_qs, u"no"_qs, u"fi"_qs, u"hr"_qs, u"bg"_qs,
                                u"el"_qs, u"lt"_qs, u"lv"_qs, u"et"_qs};
    // The order matters here, unlike in the list above: each position must equal the enum's value,
    // from en at 0 to el at 27.
    const QStringList hinted{u"en"_qs, u"es"_qs, u"fr"_qs, u"de"_qs, u"it"_qs, u"pt"_qs, u"ro"_qs,
                             u"nl"_qs, u"da"_qs, u"sv"_qs, u"fi"_qs, u"hu"_qs, u"et"_qs, u"lv"_qs,
                             u"lt"_qs, u"mt"_qs, u"pl"_qs, u"cs"_qs, u"sk"_qs, u"sl"_qs, u"hr"_qs,
                             u"bs"_qs, u"ru"_qs, u"uk"_qs, u"be"_qs, u"bg"_qs, u"sr"_qs, u"el"_qs};
    // Every two-letter code: exactly the listed ones pass, in the recogniser's order.
    int supportedCount = 0;
    std::vector<int> hintOrder;
    for (char16_t a = u'a'; a <= u'z'; ++a) {
        for (char16_t b = u'a'; b <= u'z'; ++b) {
            const QString code = QString(QChar(a)) + QChar(b);
            const bool isSupported = ParakeetEngine::supportsLanguage(code);
            EXPECT_EQ(isSupported, supported.contains(code)) << code.toStdString();
            supportedCount += isSupported ? 1 : 0;
            const auto hint = ParakeetEngine::languageHint(code);
            EXPECT_EQ(hint.has_value(), hinted.contains(code)) << code.toStdString();
            if (hint) {
                EXPECT_EQ(languageCode(*hint), code);
            }
        }
    }
    // Guards the list itself: a code entered twice would still pass contains() for all 676 pairs
    // but leave this count short.
    EXPECT_EQ(supportedCount, 25);
    for (int i = 0; i < hinted.size(); ++i)
        EXPECT_EQ(int(*ParakeetEngine::languageHint(hinted[i])), i);
}

TEST_F(ParakeetRecognitionTest, RequestsPassTheirHintToTheRecogniser)
{
    // Each request must give text, with or without a hint. "EN" and "tr" reach the recogniser with
    // none, because the hint needs an exact code that the recogniser has.
    for (const QString& code : {u"EN"_qs, u"en"_qs, u"tr"_qs, u"de"_qs})
        ASSERT_TRUE(transcribe(320, code));
    std::vector<std::optional<Language>> hints;
    for (const auto& recognition : backend->recognitions())
        hints.push_back(recognition.language);
    EXPECT_EQ(hints, (std::vector<std::optional<Language>>{std::nullopt, Language::en, std::nullopt, Language::de}));
}

} // namespace
} // namespace qm
