// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/LiveCaptionsController.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "services/listen/FakeCaptionStreaming.h"
#include "services/listen/FakeListenMicrophone.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string_view>

namespace qm::test {
namespace {

// A transcription service whose sample entry waits until the test lets it
// answer, so that chunks can pile up behind it.
class GatedTranscription final : public TranscriptionControl {
public:
    // Reports completion within the call, so nothing ever waits for a model here.
    void prepareSpeechModel(std::function<void()> done) override { done(); }
    void loadModel(const QString&, bool, bool, NoteRelay, std::stop_token) override {}
    bool transcribeMedia(const QString&, std::stop_token) override { return false; }
    bool transcribeLink(const QString&, std::stop_token) override { return false; }
    void exportSRT(const QString&) override {}
    // Notes the call, then blocks the calling thread until open() or a stop request. The answer
    // names the sample count, so a caption tells which chunk it came from: 30000 samples give
    // "chunk of 30000".
    QString transcribe(std::vector<float> samples, const QString&, bool saveToHistory, std::optional<LanguageChoice>,
                       bool, bool, std::stop_token stop) override
    {
        std::unique_lock lock(m_mutex);
        // Noted before the wait, so a test can watch sizes() to learn that a chunk has reached the
        // gate.
        m_sizes.push_back(samples.size());
        m_saved.push_back(saveToHistory);
        // The wait gives up the mutex, so open(), sizes() and saved() can run meanwhile. It ends
        // when the gate opens or when a stop is requested, whichever comes first.
        m_changed.wait(lock, stop, [&] { return m_open; });
        // Checked after either kind of wake-up, so a cancelled call throws even if the gate is
        // open by then.
        if (stop.stop_requested())
            throw CancellationError();
        return QStringLiteral("chunk of %1").arg(samples.size());
    }
    void setProgressNote(const QString& note) override { progressNote = note; }

    // The gate never closes again: calls that arrive later pass without waiting.
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    std::vector<std::size_t> sizes() const
    {
        std::lock_guard lock(m_mutex);
        return m_sizes;
    }
    std::vector<bool> saved() const
    {
        std::lock_guard lock(m_mutex);
        return m_saved;
    }
    // Holds the latest note only; the cancellation test waits for it to become "Cancelled".
    QString progressNote;

private:
    // Guards the gate and both lists, which the transcribing thread and the test's thread share;
    // mutable because the const getters lock it too.
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_open = false;
    std::vector<std::size_t> m_sizes;
    std::vector<bool> m_saved;
};

// Captions over a fake microphone, fake streaming and the gated service. Tests call the ticks
// themselves instead of waiting for a timer.
struct LiveCaptionsTest : ::testing::Test {
    InMemoryUserDefaults defaults;
    std::shared_ptr<FakeCaptionStreaming> streaming = std::make_shared<FakeCaptionStreaming>();
    std::shared_ptr<GatedTranscription> service = std::make_shared<GatedTranscription>();
    std::vector<FakeListenMicrophone*> mics; // each gone once the captions stopped it
    int micStops = 0;
    // This and the code below are read each time a microphone is made, so they must be set before
    // the start that is meant to fail.
    std::optional<QString> nextMicFailure;
    std::optional<SystemAudioError::Code> nextMicFailureCode;
    std::vector<bool> windowShown;
    // Destroyed before the other members, whose addresses its callbacks hold through `this`.
    std::unique_ptr<LiveCaptionsController> captions;

    // Builds and attaches a controller but starts nothing. Calling it again replaces the
    // controller, while the fakes, settings and recorded lists carry over from the earlier one.
    LiveCaptionsController& make()
    {
        LiveCaptionsController::Dependencies deps;
        deps.makeMicrophone = [this] {
            auto fake = std::make_unique<FakeListenMicrophone>();
            fake->startFailure = nextMicFailure;
            fake->startFailureCode = nextMicFailureCode;
            fake->stopped = [this] { ++micStops; };
            mics.push_back(fake.get());
            return fake;
        };
        deps.streaming = streaming;
        deps.defaults = &defaults;
        deps.transcription = service;
        deps.hotkey = std::make_unique<GlobalChordHotkey>();
        deps.showWindow = [this](bool shown) { windowShown.push_back(shown); };
        captions = std::make_unique<LiveCaptionsController>(std::move(deps));
        captions->attach();
        return *captions;
    }

    void TearDown() override
    {
        // Null in a test that never called make(), such as the one for language hints.
        if (captions)
            captions->stopCaptions(); // releases a transcription still waiting
        // Comes after the stop, so a waiting chunk ends as cancelled; opening then lets through
        // any call still at the gate, which would otherwise block its thread for good.
        service->open();
    }

    // One tick's chunk of `samples` from the current microphone.
    void chunk(std::size_t samples)
    {
        // The buffer is filled before the tick that collects it. The tick also puts a new
        // microphone in place, so `mics.back()` is looked up afresh for every chunk.
        mics.back()->buffered.assign(samples, 0.1f);
        captions->chunkTick();
    }
};

TEST_F(LiveCaptionsTest, WithoutStreamingModelsTheChunkedModeRuns)
{
    // Progress texts from the streaming side must not turn up as a caption: the caption is
    // expected to stay empty below.
    streaming->progressTexts = {QStringLiteral("Loading nemotron-0.6b.onnx"), QStringLiteral("Loading")};
    LiveCaptionsController& controller = make();
    controller.startCaptions();
    EXPECT_TRUE(controller.isRunning());
    EXPECT_TRUE(controller.isChunkTimerRunning());
    EXPECT_FALSE(controller.isStreaming());
    EXPECT_EQ(controller.currentCaption(), "") << "the bar shows its placeholder";
    EXPECT_EQ(windowShown, std::vector<bool>{true});
    controller.startCaptions();
    EXPECT_EQ(mics.size(), 1u) << "a second start does nothing";

    controller.stopCaptions();
    EXPECT_FALSE(controller.isChunkTimerRunning());
    EXPECT_EQ(micStops, 1);
    // One true and one false: the repeated start did not show the window a second time.
    EXPECT_EQ(windowShown, (std::vector<bool>{true, false}));
}

TEST_F(LiveCaptionsTest, ChunksOfOneSecondOrLessAreDroppedAndTheTwoNewestWait)
{
    LiveCaptionsController& controller = make();
    controller.startCaptions();
    // Exactly one second, which is still too short; one sample more is enough.
    chunk(16000);
    chunk(16001); // the first to go; it waits at the gate
    // The first chunk must be at the gate before more arrive, so that the next three have to
    // queue. The queue holds two, so 40000 pushes out 20000, the oldest waiting.
    ASSERT_TRUE(QM_PUMP_UNTIL(service->sizes().size() == 1));
    chunk(20000);
    chunk(30000);
    chunk(40000); // the queue keeps 30000 and 40000
    service->open();
    ASSERT_TRUE(QM_PUMP_UNTIL(service->sizes().size() == 3));
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.currentCaption() == "chunk of 40000"));
    EXPECT_EQ(service->sizes(), (std::vector<std::size_t>{16001, 30000, 40000}));
    EXPECT_EQ(service->saved(), (std::vector<bool>{false, false, false})) << "captions are never saved";
    // One microphone from the start and one from each of the five ticks, the tick with the dropped
    // chunk included.
    EXPECT_EQ(mics.size(), 6u) << "the recorder is replaced at every tick";
}

TEST_F(LiveCaptionsTest, StoppingCancelsTheChunkInFlightAndItsTextNeverReachesTheNextRun)
{
    LiveCaptionsController& controller = make();
    controller.startCaptions();
    chunk(16001);
    // Makes sure the chunk is really in flight, so the stop has a running transcription to cancel.
    ASSERT_TRUE(QM_PUMP_UNTIL(service->sizes().size() == 1));
    controller.stopCaptions();
    // The gate is still shut here, so the first run's chunk can end only through its cancellation,
    // while the second run is already on.
    controller.startCaptions();
    ASSERT_TRUE(QM_PUMP_UNTIL(service->progressNote == "Cancelled"));
    // Runs what is still queued for the main thread, so a late text from the old run would have
    // arrived before the caption is checked.
    drainMainThread();
    EXPECT_EQ(controller.currentCaption(), "");
}

TEST_F(LiveCaptionsTest, StreamingShowsTheTailOfTheCurrentSessionOnly)
{
    streaming->hasModels = true;
    SettingsKeys::languageRaw.write(defaults, QStringLiteral("ru"));
    LiveCaptionsController& controller = make();
    controller.startCaptions();
    ASSERT_TRUE(controller.isStreaming());
    EXPECT_FALSE(controller.isChunkTimerRunning());
    EXPECT_EQ(streaming->hints.back(), QStringLiteral("ru-RU"));

    // 200 characters, of which the caption keeps the last 160: all the a's fall away and only the
    // b's remain.
    const QString text = QString(40, u'a') + QString(160, u'b');
    streaming->speak(0, text);
    EXPECT_EQ(controller.currentCaption(), QString(160, u'b'));
    controller.feedStream();
    EXPECT_EQ(streaming->feeds, 1u);

    controller.stopCaptions();
    EXPECT_EQ(streaming->finished.size(), 1u);
    controller.startCaptions();
    // The first argument picks the session by order of beginning: 0 is the one already finished, 1
    // the one now running.
    streaming->speak(0, QStringLiteral("old words"));
    EXPECT_EQ(controller.currentCaption(), "") << "the old session's partial is ignored";
    // Blanks at both ends are trimmed from the partial.
    streaming->speak(1, QStringLiteral(" \tnew words "));
    EXPECT_EQ(controller.currentCaption(), "new words");
    // An empty partial clears the caption; the earlier words do not linger.
    streaming->speak(1, QString());
    EXPECT_EQ(controller.currentCaption(), "");
}

TEST_F(LiveCaptionsTest, AStreamingSessionThatCannotBeginFallsBackToChunks)
{
    // Models are present but the session refuses to begin, so having models is not enough to stay
    // off the chunked mode.
    streaming->hasModels = true;
    streaming->sessionBegins = false;
    LiveCaptionsController& controller = make();
    controller.startCaptions();
    EXPECT_FALSE(controller.isStreaming());
    EXPECT_TRUE(controller.isChunkTimerRunning());
}

TEST_F(LiveCaptionsTest, AMicrophoneFailureShowsAndStartsNoTimer)
{
    const QString plain = "Microphone could not be started. Check microphone access and try again.";
    struct Case {
        bool streams;
        bool showDetails;
        QString message;
    };
    // With details shown the recorder's own words follow the prefix, whether or not captions
    // stream; with them hidden the plain sentence stands alone.
    for (const Case& c : {Case{false, true, "Microphone failed: Access denied"}, Case{true, true, "Microphone failed: Access denied"},
                          Case{false, false, plain}}) {
        SCOPED_TRACE(c.message.toStdString());
        streaming->hasModels = c.streams;
        SettingsKeys::showModelNames.write(defaults, c.showDetails);
        nextMicFailure = QStringLiteral("Access denied");
        LiveCaptionsController& controller = make();
        controller.startCaptions();
        EXPECT_TRUE(controller.isRunning()) << "the run stays on without capture";
        EXPECT_EQ(controller.lastError(), c.message);
        EXPECT_EQ(controller.currentCaption(), "⚠️ " + c.message);
        EXPECT_FALSE(controller.isChunkTimerRunning());
        EXPECT_FALSE(controller.isStreaming());
        // In the streaming case the session has begun by the time the microphone fails, so it has
        // to be finished although no audio reached it.
        EXPECT_EQ(streaming->finished.size(), c.streams ? 1u : 0u) << "a begun session is finished";
        // The streaming fake outlives the round, so its list is emptied for the next count.
        streaming->finished.clear();
    }
}

// The failure reads in the interface language of the moment: a change of
// language while it shows turns it too, as the rest of the bar turns.
TEST_F(LiveCaptionsTest, AMicrophoneFailureFollowsTheInterfaceLanguage)
{
    SettingsKeys::showModelNames.write(defaults, true);
    nextMicFailure = QStringLiteral("Access denied");
    LiveCaptionsController& controller = make();
    struct Case {
        const char* language;
        QString message;
    };
    for (const Case& c : {Case{"en", u"Microphone failed: Access denied"_qs}, Case{"ru", u"Сбой микрофона: Access denied"_qs},
                          Case{"es", u"Fallo del micrófono: Access denied"_qs}}) {
        SCOPED_TRACE(c.language);
        // The interface language is read from the standard defaults, not from the fixture's own
        // `defaults`.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        // Only the first round starts a run. In the later rounds the same failure is still showing
        // and must change its language without a new start.
        if (!controller.isRunning())
            controller.startCaptions();
        EXPECT_EQ(controller.currentCaption(), u"⚠️ "_qs + c.message);
        EXPECT_EQ(controller.lastError(), c.message);
    }
    // Back to English before the new run, and also because the standard defaults outlast this
    // fixture.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    controller.stopCaptions();
    controller.startCaptions();
    EXPECT_EQ(controller.currentCaption(), u"⚠️ Microphone failed: Access denied"_qs) << "a new run fails afresh";
}

// A microphone failure of a known cause reads as that cause's sentence in the
// interface language: a sound server that cannot be reached by its error's
// code, though its words do not name it, and any cause the failure's words
// name; with model names shown the failure's own words stay.
TEST_F(LiveCaptionsTest, AMicrophoneFailureOfAKnownCauseReadsAsThatCause)
{
    std::vector<test::FailureCauseCase> cases = test::failureCauseCases();
    // The words "Connection refused" do not name the cause, so only the error code set below can
    // lead to the sound server's sentence.
    cases.push_back({"the sound server's code", FailureCause::noSoundServer, "Connection refused", {}});
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const test::FailureCauseCase& item : cases) {
            SCOPED_TRACE(std::string(language) + " · " + item.name);
            // Goes through string_view to compare the characters, not the addresses of two
            // literals.
            const bool coded = std::string_view(item.key) == "Connection refused";
            nextMicFailure = item.written(true);
            // All the other cases carry no code, so their cause has to be found in the words.
            nextMicFailureCode = coded ? std::optional(SystemAudioError::soundServerUnreachable) : std::nullopt;
            SettingsKeys::showModelNames.write(defaults, false);
            LiveCaptionsController& controller = make();
            controller.startCaptions();
            EXPECT_EQ(controller.lastError(), item.sentence());
            EXPECT_EQ(controller.currentCaption(), u"⚠️ "_qs + item.sentence());
            // Switched while the failure is showing: lastError() must follow the setting without a
            // restart, so the finished sentence cannot be fixed at the moment of failure.
            SettingsKeys::showModelNames.write(defaults, true);
            EXPECT_EQ(controller.lastError(),
                      localized(u"Microphone failed: %@"_qs).replace(u"%@"_qs, *nextMicFailure));
            controller.stopCaptions();
        }
    }
}

TEST_F(LiveCaptionsTest, LanguageHints)
{
    struct Case {
        QString choice;
        std::optional<QString> hint;
    };
    // "ru" gains a region and "de" passes unchanged, while "auto" and the unknown "xx" give no
    // hint at all.
    for (const Case& c : {Case{"ru", QStringLiteral("ru-RU")}, Case{"auto", std::nullopt}, Case{"xx", std::nullopt},
                          Case{"de", QStringLiteral("de")}})
        EXPECT_EQ(LiveCaptionsController::languageHint(c.choice), c.hint) << c.choice.toStdString();
}

TEST_F(LiveCaptionsTest, NoChordUnregistersAndCountsAsBound)
{
    LiveCaptionsController& controller = make();
    // Either half missing means no chord: first no modifiers, then modifiers with key 0. Both must
    // return true, so an unset shortcut is not reported as a failed registration.
    SettingsKeys::captionsHotkeyMods.write(defaults, 0);
    EXPECT_TRUE(controller.registerHotkey());
    SettingsKeys::captionsHotkeyMods.write(defaults, 7);
    SettingsKeys::captionsHotkeyKey.write(defaults, 0);
    EXPECT_TRUE(controller.registerHotkey());
}

} // namespace
} // namespace qm::test
