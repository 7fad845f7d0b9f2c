// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/AppleSpeechEngine.h"

#include "FakeSystemSpeechProvider.h"
#include "RecordingDownloadList.h"
#include "base/Clock.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"
#include "support/EventLoop.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <limits>

namespace qm {
namespace {

using namespace std::chrono_literals;
using Download = test::FakeSystemSpeechProvider::Download;

// Progress texts as a caller receives them, from the engine's monitor thread.
class ProgressTexts {
public:
    // The callback captures this object by pointer, so the object must outlive every install that
    // was given it.
    AppleSpeechEngine::Progress callback()
    {
        return [this](const QString& text) {
            {
                // The lock ends before the notification, so the woken test thread can take the
                // mutex at once.
                std::lock_guard lock(m_mutex);
                m_texts << text;
            }
            m_changed.notify_all();
        };
    }
    // The ten seconds are real time and do not depend on the manual clock. Texts that arrived
    // before the call count too, because the predicate is tested first.
    bool waitForCount(qsizetype count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return m_texts.size() >= count; });
    }
    QStringList texts() const
    {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QStringList m_texts;
};

// Turns the outcome of a call into a string, so success and failure can be compared in the same
// way, also across threads. EngineError comes first so that its message() is used, which follows
// the interface language, and not what().
QString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AppleSpeechEngine::EngineError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return u"(no error)"_qs;
}

const QString ceilingMessage =
    u"The Apple speech model did not finish downloading. Check the internet connection, or switch to the built-in "
    u"speech engine in Settings → Models & Quality."_qs;

// Wires a real engine to a fake provider, a recording download list, a real compute coordinator
// and a clock that moves only when a test advances it. Tests usually register a missing model,
// start the installation on another thread, wait for a visible sign of progress and then drive the
// download or the clock. Those waits matter: acting before the engine has reached the expected
// point would make the result depend on thread timing.
class AppleSpeechEngineTest : public ::testing::Test {
protected:
    // The test keeps the returned object and uses it to finish or fail the download and to read
    // how often it was started and stopped.
    std::shared_ptr<Download> missingModel(const QString& locale = u"en_US"_qs)
    {
        auto download = std::make_shared<Download>();
        provider->downloads.insert(locale, download);
        return download;
    }

    // Runs ensureAssets on its own thread and returns its outcome as a message.
    std::future<QString> ensureInBackground(const QString& locale, AppleSpeechEngine::Progress progress = {})
    {
        // The async policy forces a separate thread; a deferred call would run only at get() and
        // the test could not act meanwhile. Locale and progress are copied because the thread
        // outlives this call.
        return std::async(std::launch::async, [this, locale, progress] {
            return messageOf([&] { engine.ensureAssets(locale, progress); });
        });
    }

    // The joining caller lets its own request go once it has found the running
    // installation, just before it waits.
    void waitForJoiner()
    {
        ASSERT_TRUE(QM_PUMP_UNTIL(*provider->releasedRequests >= 1));
    }

    // The number of permit requests so far, read by making one more.
    std::uint64_t permitRequests()
    {
        // The coordinator numbers its requests from 1, so the number of this probe, less one and
        // less the earlier probes, is the count made by the engine. After one transcription the
        // first probe is number 2 and gives 2 - 1 - 0 = 1; a second probe is number 3 and gives 3
        // - 1 - 1 = 1. No other permit may be held during the call.
        const auto permit = compute->acquire(LocalComputeCoordinator::Workload::backgroundIndex);
        const std::uint64_t sequence = compute->queueStatus().active->sequence;
        // Waits for the release to complete, so that later checks of the active permit do not see
        // the probe.
        permit->release().wait();
        return sequence - 1 - m_probes++;
    }

    // Records the permit's holder while the fake recognises.
    std::optional<LocalComputeCoordinator::Workload> workloadDuringRecognition()
    {
        return m_workload;
    }
    void watchPermit()
    {
        // Runs inside the fake recognition. With no active permit the stored value is empty, which
        // then fails the comparison with the expected workload.
        provider->duringRecognition = [this] {
            const auto active = compute->queueStatus().active;
            m_workload = active ? std::optional(active->workload) : std::nullopt;
        };
    }

    // The installation publishes its item from another thread, so this waits for it; a false
    // result means it did not appear in time.
    bool itemShown(const QString& id)
    {
        return downloads.waitUntil([&](const auto& items) {
            return std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.id == id; });
        });
    }

    std::shared_ptr<test::FakeSystemSpeechProvider> provider = std::make_shared<test::FakeSystemSpeechProvider>();
    test::RecordingDownloadList downloads;
    std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    ManualClock clock;
    // Declared after the objects it is given, so they exist when it is built and are destroyed
    // after it.
    AppleSpeechEngine engine{provider, downloads, *compute, clock};

private:
    std::uint64_t m_probes = 0;
    std::optional<LocalComputeCoordinator::Workload> m_workload;
};

TEST_F(AppleSpeechEngineTest, AnInstalledLocaleIsTranscribedUnderTheFilePermitWithoutShowingAnything)
{
    provider->results = {{u" Hello"_qs, 0.5, 1.25}, {u" world."_qs, 1.5, 2.0}};
    watchPermit();
    ProgressTexts progress;
    const auto transcription = engine.transcribe(u"talk.wav"_qs, u"en"_qs, progress.callback());

    // The bare language "en" was resolved to a full locale of the provider.
    EXPECT_EQ(transcription.localeIdentifier, u"en_US"_qs);
    // The joined pieces " Hello" and " world." start with a space, which transcribe removes;
    // collectResults, tested below, keeps it.
    EXPECT_EQ(transcription.text, u"Hello world."_qs);
    ASSERT_EQ(transcription.segments.size(), 2u);
    EXPECT_EQ(transcription.segments[1].id, 1);
    EXPECT_FLOAT_EQ(transcription.segments[1].start, 1.5f);
    EXPECT_TRUE(progress.texts().isEmpty());
    EXPECT_EQ(downloads.replacements(), 0);
    EXPECT_EQ(workloadDuringRecognition(), LocalComputeCoordinator::Workload::fileSpeech);
    EXPECT_FALSE(compute->queueStatus().active.has_value());
    EXPECT_EQ(permitRequests(), 1u);
}

TEST_F(AppleSpeechEngineTest, AnUnsupportedLanguageNamesTheCodeOrAutoAndTakesNoPermit)
{
    const QLocale original;
    EXPECT_EQ(messageOf([&] { engine.transcribe(u"talk.wav"_qs, u"ru"_qs); }),
              u"System speech (English) has no model for “ru” on this computer. Pick another language, or switch to the built-in "
              u"speech engine in Settings → Models & Quality."_qs);

    // Without a language the default locale decides. It has no model when set to Russian, and the
    // message then says "auto" because the caller named no code.
    QLocale::setDefault(QLocale(u"ru_RU"_qs));
    EXPECT_TRUE(messageOf([&] { engine.transcribe(u"talk.wav"_qs, std::nullopt); }).contains(u"“auto”"_qs));
    QLocale::setDefault(QLocale(u"en_US"_qs));
    EXPECT_EQ(engine.transcribe(u"talk.wav"_qs, std::nullopt).localeIdentifier, u"en_US"_qs);
    // The default locale belongs to the whole process, so it is put back for later tests.
    QLocale::setDefault(original);

    // Three calls but one query: the engine keeps the inventory after the first successful answer.
    EXPECT_EQ(provider->inventoryQueries, 1);
    // Only the call that succeeded asked for a permit; the two refused ones ended before that
    // step.
    EXPECT_EQ(permitRequests(), 1u);
}

TEST_F(AppleSpeechEngineTest, MessagesFollowTheInterfaceLanguage)
{
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    EXPECT_TRUE(messageOf([&] { engine.transcribe(u"talk.wav"_qs, u"de"_qs); }).startsWith(u"У системного распознавания речи (английский) нет модели для «de»"_qs));
    EXPECT_EQ(AppleSpeechEngine::EngineError::downloadCancelled().message(), u"Загрузка отменена."_qs);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"es"_qs);
    EXPECT_EQ(AppleSpeechEngine::EngineError::downloadCancelled().message(), u"Descarga cancelada."_qs);
    // The setting is shared by the process, and other tests compare English texts.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

TEST_F(AppleSpeechEngineTest, FailuresBeforeTheRecognitionTakeNoPermitAndLaterOnesGiveItBack)
{
    provider->inventoryError = std::make_exception_ptr(std::runtime_error("inventory unavailable"));
    EXPECT_EQ(messageOf([&] { engine.transcribe(u"talk.wav"_qs, u"en"_qs); }), u"inventory unavailable"_qs);
    // The next call gets as far as the file check, which shows that a failed inventory query is
    // not remembered.
    provider->inventoryError = nullptr;
    EXPECT_EQ(messageOf([&] { engine.transcribe(QString(), u"en"_qs); }), u"no such file"_qs);
    EXPECT_EQ(permitRequests(), 0u);
    EXPECT_EQ(downloads.replacements(), 0);

    provider->results = {{u" Hello"_qs, 0, 1}};
    provider->recognitionError = std::make_exception_ptr(std::runtime_error("analyser failed"));
    watchPermit();
    EXPECT_EQ(messageOf([&] { engine.transcribe(u"talk.wav"_qs, u"en"_qs); }), u"analyser failed"_qs);
    EXPECT_EQ(workloadDuringRecognition(), LocalComputeCoordinator::Workload::fileSpeech);
    EXPECT_FALSE(compute->queueStatus().active.has_value());
    // The earlier probe was request 1, the failed recognition 2 and this probe 3, so 3 - 1 - 1
    // leaves one request by the engine.
    EXPECT_EQ(permitRequests(), 1u);

    std::stop_source stop;
    stop.request_stop();
    // The stop was requested before the call and wins over the recognition error that is still
    // set. It arrives as CancellationError, not as an EngineError with a message.
    EXPECT_THROW(engine.transcribe(u"talk.wav"_qs, u"en"_qs, {}, stop.get_token()), CancellationError);
    EXPECT_FALSE(compute->queueStatus().active.has_value());
}

TEST(AppleSpeechEngineCollectTest, PiecesJoinAsDeliveredAndEachNonBlankOneIsASegment)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    test::FakeSystemSpeechProvider::Recognition recognition(
        {{u" Hello"_qs, 0.25, 1.0},
         {u" \t "_qs, 1.0, 1.1},
         {u" world."_qs, nan, 2.5},
         {u"\n\n"_qs, 3.0, inf},
         {u"Again "_qs, 4.0, 4.5}},
        nullptr);
    const auto collected = AppleSpeechEngine::collectResults(recognition, {});

    // The piece of spaces and a tab is missing here, while the line breaks are kept.
    EXPECT_EQ(collected.text, u" Hello world.\n\nAgain "_qs);
    struct Expected {
        QString text;
        float start;
        float end;
    };
    // Five pieces give four segments. The piece of spaces and a tab is dropped, whereas the one of
    // line breaks keeps its segment with the text trimmed to nothing. Times that are not finite
    // become 0, so "world." starts at 0 and the line-break segment runs from 3 to 0; an end before
    // its start is possible.
    const std::vector<Expected> expected = {
        {u"Hello"_qs, 0.25f, 1.0f}, {u"world."_qs, 0.0f, 2.5f}, {QString(), 3.0f, 0.0f}, {u"Again"_qs, 4.0f, 4.5f}};
    ASSERT_EQ(collected.segments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TranscriptionSegment& segment = collected.segments[i];
        // Ids count the kept segments, so a dropped piece leaves no gap: "world." is the third
        // piece but has id 1.
        EXPECT_EQ(segment.id, int(i));
        EXPECT_EQ(segment.text, expected[i].text) << i;
        EXPECT_FLOAT_EQ(segment.start, expected[i].start) << i;
        EXPECT_FLOAT_EQ(segment.end, expected[i].end) << i;
        // The remaining fields do not come from the recognition pieces and hold the same values
        // for every segment. There are no tokens, yet there is one entry of log probabilities.
        EXPECT_EQ(segment.seek, 0);
        EXPECT_TRUE(segment.tokens.empty());
        EXPECT_EQ(segment.tokenLogProbs.size(), 1u);
        EXPECT_FLOAT_EQ(segment.temperature, 1.0f);
        EXPECT_FLOAT_EQ(segment.compressionRatio, 1.0f);
        EXPECT_FALSE(segment.words.has_value());
    }
}

TEST(AppleSpeechEngineDownloadIDTest, LowerCasesAndReplacesEverythingButLettersAndNumbers)
{
    // Each other character becomes one hyphen, and letters outside ASCII are kept. The first two
    // rows show that different identifiers can end up with the same id.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"en_US"_qs, u"applespeech.en-us"_qs},
        {u"en-US"_qs, u"applespeech.en-us"_qs},
        {u"zh-Hans_CN"_qs, u"applespeech.zh-hans-cn"_qs},
        {u"sr@Latn.UTF-8"_qs, u"applespeech.sr-latn-utf-8"_qs},
        {u"Ру_РУ"_qs, u"applespeech.ру-ру"_qs},
    };
    for (const auto& [identifier, id] : cases)
        EXPECT_EQ(AppleSpeechEngine::downloadID(identifier), id) << identifier.toStdString();
}

TEST_F(AppleSpeechEngineTest, TwoCallersForOneLocaleShareOneInstallationAndOnlyTheFirstSeesProgress)
{
    const auto download = missingModel();
    ProgressTexts first;
    ProgressTexts second;
    auto starter = ensureInBackground(u"en_US"_qs, first.callback());
    // The item proves that the first caller owns the installation before the second one starts;
    // otherwise either of them could become the starter.
    ASSERT_TRUE(itemShown(u"applespeech.en-us"_qs));
    auto joiner = ensureInBackground(u"en_US"_qs, second.callback());
    ASSERT_TRUE(clock.waitForSleepers(2)); // the monitor and the ceiling
    // The download may succeed only after the second caller has joined. Finished earlier, the
    // installation would be gone and the second caller could not share it.
    waitForJoiner();

    download->succeed();
    EXPECT_EQ(starter.get(), u"(no error)"_qs);
    EXPECT_EQ(joiner.get(), u"(no error)"_qs);
    EXPECT_EQ(download->started, 1);
    EXPECT_EQ(downloads.replacements(), 1);
    EXPECT_TRUE(downloads.items().empty());
    EXPECT_FALSE(first.texts().isEmpty());
    EXPECT_TRUE(second.texts().isEmpty());
    // The table key is the lower-cased identifier with its underscore kept, unlike the download
    // id.
    EXPECT_FALSE(engine.hasInstallTask(u"en_us"_qs));
}

TEST_F(AppleSpeechEngineTest, AJoinedCallerGetsTheStartersFailure)
{
    const auto download = missingModel();
    auto starter = ensureInBackground(u"en_US"_qs);
    ASSERT_TRUE(itemShown(u"applespeech.en-us"_qs));
    auto joiner = ensureInBackground(u"en_US"_qs);
    waitForJoiner();
    download->fail(std::make_exception_ptr(std::runtime_error("disk full")));
    EXPECT_EQ(starter.get(), u"disk full"_qs);
    EXPECT_EQ(joiner.get(), u"disk full"_qs);
    EXPECT_EQ(download->started, 1);
    // A download that ended by its own error is not stopped as well.
    EXPECT_EQ(download->stopped, 0);
    EXPECT_TRUE(downloads.items().empty());
    EXPECT_FALSE(engine.hasInstallTask(u"en_us"_qs));
}

TEST_F(AppleSpeechEngineTest, TheItemStartsIndeterminateAndEachPollReportsTheTruncatedPercentage)
{
    const auto download = missingModel();
    // An item with the same id is already in the list, so the engine must replace it and not add a
    // second one.
    downloads.replace({u"applespeech.en-us"_qs, u"left over"_qs, 0.5, {}, {}, {}});
    ProgressTexts progress;
    auto install = ensureInBackground(u"en_US"_qs, progress.callback());
    // The first text arrives before the clock moves, so the count starts at 1 and each advance
    // below adds one poll.
    qsizetype polls = 1;
    ASSERT_TRUE(progress.waitForCount(polls));
    for (const double fraction : {0.427, 1.0}) {
        download->fraction = fraction;
        // Both the monitor and the ceiling must be asleep again before time moves, or the advance
        // could pass before the monitor's next sleep begins.
        ASSERT_TRUE(clock.waitForSleepers(2));
        clock.advance(AppleSpeechEngine::progressPollInterval);
        ASSERT_TRUE(progress.waitForCount(++polls));
    }
    const auto items = downloads.items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].displayName, u"Apple speech model · en_US"_qs);
    EXPECT_EQ(items[0].note, u"The system downloads this model itself the first time"_qs);
    EXPECT_EQ(items[0].destination, u"system storage, managed by the operating system"_qs);
    download->succeed();
    EXPECT_EQ(install.get(), u"(no error)"_qs);

    const QStringList texts = progress.texts();
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], u"Downloading Apple speech model… 0%"_qs);
    // 0.427 is 42.7 percent and is cut to 42, not rounded to 43. The list item keeps the exact
    // fraction.
    EXPECT_EQ(texts[1], u"Downloading Apple speech model… 42%"_qs);
    EXPECT_EQ(texts[2], u"Downloading Apple speech model… 100%"_qs);
    const auto fractions = downloads.fractions();
    ASSERT_GE(fractions.size(), 3u);
    EXPECT_EQ(fractions[0], 0.0);
    EXPECT_EQ(fractions[1], 0.427);
    EXPECT_EQ(downloads.replacements(), 2); // the leftover, then the engine's own item
    EXPECT_TRUE(downloads.items().empty());
}

TEST_F(AppleSpeechEngineTest, TheCeilingCancelsTheDownloadAndEndsTheInstallation)
{
    const auto download = missingModel();
    auto install = ensureInBackground(u"en_US"_qs);
    ASSERT_TRUE(itemShown(u"applespeech.en-us"_qs));
    ASSERT_TRUE(clock.waitForSleepers(2));
    // Stops one second short of the ceiling. The monitor wakes on the way and sleeps again, so two
    // sleepers mean that the installation is still running; the last second then ends it.
    clock.advance(AppleSpeechEngine::installationCeiling - 1s);
    ASSERT_TRUE(clock.waitForSleepers(2));
    EXPECT_EQ(install.wait_for(0s), std::future_status::timeout);
    clock.advance(1s);

    EXPECT_EQ(install.get(), ceilingMessage);
    EXPECT_EQ(download->stopped, 1);
    EXPECT_TRUE(downloads.items().empty());
    EXPECT_FALSE(engine.hasInstallTask(u"en_us"_qs));

    // A later attempt starts afresh with its own ceiling.
    auto retry = ensureInBackground(u"en_US"_qs);
    // The same download object serves the retry, so its start count has to reach 2 before it is
    // failed.
    ASSERT_TRUE(QM_PUMP_UNTIL(download->started >= 2));
    download->fail(std::make_exception_ptr(std::runtime_error("offline")));
    EXPECT_EQ(retry.get(), u"offline"_qs);
}

TEST_F(AppleSpeechEngineTest, CancellingFromTheDownloadListEndsWithDownloadCancelledOrTheDownloadsOwnError)
{
    struct Case {
        // What the fake download reports when it is stopped. With null it has no error of its own
        // and the engine's cancellation text is used; otherwise the download's error is passed on.
        std::exception_ptr errorOnStop;
        QString expected;
    };
    const std::vector<Case> cases = {
        {nullptr, u"Download cancelled."_qs},
        {std::make_exception_ptr(std::runtime_error("interrupted")), u"interrupted"_qs},
    };
    for (const Case& c : cases) {
        const auto download = missingModel();
        download->errorOnStop = c.errorOnStop;
        auto install = ensureInBackground(u"en_US"_qs);
        ASSERT_TRUE(itemShown(u"applespeech.en-us"_qs));
        // Calls the action that the engine stored in the list item, as a user's cancel would.
        downloads.items().front().cancel();
        EXPECT_EQ(install.get(), c.expected);
        EXPECT_TRUE(downloads.items().empty());
        EXPECT_FALSE(engine.hasInstallTask(u"en_us"_qs));
    }
}

TEST_F(AppleSpeechEngineTest, CancellingTheInstallingTaskEndsAsDownloadCancelledBeforeOrDuringTheWait)
{
    for (const bool alreadyCancelled : {true, false}) {
        const auto download = missingModel();
        // Calls installAssets directly with its own request, because this is where a stop token
        // can be passed in. The request and the stop source are captured by reference and stay
        // alive until get() returns.
        auto request = provider->assetInstallationRequest(u"en_US"_qs);
        std::stop_source stop;
        if (alreadyCancelled)
            stop.request_stop();
        auto install = std::async(std::launch::async, [&] {
            return messageOf([&] { engine.installAssets(*request, u"en_US"_qs, {}, stop.get_token()); });
        });
        if (!alreadyCancelled) {
            // Two sleepers show that the wait has begun, so this stop arrives during it.
            ASSERT_TRUE(clock.waitForSleepers(2));
            stop.request_stop();
        }
        EXPECT_EQ(install.get(), u"Download cancelled."_qs) << alreadyCancelled;
        EXPECT_TRUE(downloads.items().empty());
        // Holds in both rounds: even with the stop requested beforehand, the download is started
        // once and then stopped once.
        EXPECT_EQ(download->started, 1);
        EXPECT_EQ(download->stopped, 1);
        EXPECT_EQ(clock.sleepers(), 0); // the monitor and the ceiling are gone too
    }
}

TEST_F(AppleSpeechEngineTest, IdentifiersThatShareADownloadIDStillHaveTheirOwnTableKeys)
{
    const auto underscored = missingModel(u"en_US"_qs);
    const auto hyphenated = missingModel(u"en-US"_qs);
    auto first = ensureInBackground(u"en_US"_qs);
    auto second = ensureInBackground(u"en-US"_qs);
    // Both downloads have the same list id, so the list could not tell them apart; the start
    // counts can, and both installations are running at this point.
    ASSERT_TRUE(QM_PUMP_UNTIL(underscored->started >= 1 && hyphenated->started >= 1));
    EXPECT_TRUE(engine.hasInstallTask(u"en_us"_qs));
    EXPECT_TRUE(engine.hasInstallTask(u"en-us"_qs));

    // Clearing with an id that is not the entry's leaves the entry alone.
    engine.clearInstallTask(u"en_us"_qs, QUuid::createUuid());
    EXPECT_TRUE(engine.hasInstallTask(u"en_us"_qs));

    underscored->succeed();
    hyphenated->succeed();
    EXPECT_EQ(first.get(), u"(no error)"_qs);
    EXPECT_EQ(second.get(), u"(no error)"_qs);
}

} // namespace
} // namespace qm
