// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/LiveCaptionsController.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "services/listen/FakeListenMicrophone.h"
#include "services/listen/PocketsphinxCaptionStreaming.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"
#include "support/speech/LibriVox.h"
#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxLiveSession.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/system/WavSpeechAudioReader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qm::test {
namespace {

// A LibriVox sentence as the microphone delivers it, in quarter seconds.
std::vector<std::vector<float>> quarters(const QString& id)
{
    const std::vector<std::int16_t> audio = WavSpeechAudioReader().read(librivoxFolder() + u'/' + id + u".wav"_qs);
    std::vector<std::vector<float>> pieces;
    for (std::size_t at = 0; at < audio.size(); at += 4000) {
        std::vector<float>& piece = pieces.emplace_back();
        for (std::size_t i = at; i < std::min(audio.size(), at + 4000); ++i)
            piece.push_back(float(audio[i]) / 32768.0f);
    }
    return pieces;
}

std::vector<float> whole(const QString& id)
{
    std::vector<float> samples;
    for (const std::vector<float>& piece : quarters(id))
        samples.insert(samples.end(), piece.begin(), piece.end());
    return samples;
}

// The card-game speaker through a steep tilt (each sample less nine tenths
// of the one before): a channel far from the LibriVox reader's.
std::vector<float> tiltedCards()
{
    std::vector<float> samples;
    for (const char* id : {"001", "002", "005"}) {
        const std::vector<std::int16_t> audio =
            WavSpeechAudioReader().read(u"/usr/share/pocketsphinx/test/data/cards/"_qs + QLatin1String(id) + u".wav"_qs);
        for (std::size_t i = 0; i < audio.size(); ++i)
            samples.push_back(std::clamp(float(audio[i] - 0.9 * (i ? audio[i - 1] : 0)) / 32768.0f, -1.0f, 1.0f));
        samples.insert(samples.end(), 16000, 0.0f);
    }
    return samples;
}

// Live captions on the system engine's real live session, with a microphone
// the test fills.
struct LiveCaptionsSystemEngineTest : ::testing::Test {
    InMemoryUserDefaults defaults;
    std::shared_ptr<FakeTranscriptionControl> service = std::make_shared<FakeTranscriptionControl>();
    std::vector<FakeListenMicrophone*> mics;
    std::unique_ptr<LiveCaptionsController> captions;
    // The engine's decoders, shared by the caption runs.
    std::shared_ptr<PocketsphinxDecoderPool> decoders =
        PocketsphinxDecoderPool::create(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));

    LiveCaptionsController& make(const QString& language)
    {
        SettingsKeys::languageRaw.write(defaults, language);
        LiveCaptionsController::Dependencies deps;
        deps.makeMicrophone = [this] {
            auto fake = std::make_unique<FakeListenMicrophone>();
            mics.push_back(fake.get());
            return fake;
        };
        deps.streaming = std::make_shared<PocketsphinxCaptionStreaming>(decoders);
        deps.defaults = &defaults;
        deps.transcription = service;
        deps.hotkey = std::make_unique<GlobalChordHotkey>();
        captions = std::make_unique<LiveCaptionsController>(std::move(deps));
        captions->attach();
        return *captions;
    }

    // One feed tick's audio.
    void speak(const std::vector<float>& piece)
    {
        mics.back()->buffered = piece;
        captions->feedStream();
    }
};

TEST_F(LiveCaptionsSystemEngineTest, StopAndStartInQuickSuccessionShowNoOldWordsInTheNewRun)
{
    ASSERT_TRUE(librivoxSentences()) << "pocketsphinx-testdata is not installed";
    LiveCaptionsController& controller = make(u"en"_qs);
    controller.startCaptions();
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.isStreaming()));
    // A tick that found a whole sentence waiting.
    speak(whole(u"sense_and_sensibility_01_austen_64kb-0880"_qs));
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.currentCaption().contains(u"young"_qs)));

    // A long sentence goes to the old session all at once, and the run is
    // stopped and started again while its words are still being decoded.
    for (const std::vector<float>& piece : quarters(u"sense_and_sensibility_01_austen_64kb-0870"_qs))
        speak(piece);
    controller.stopCaptions();
    controller.startCaptions();
    // From the moment the new run has begun, all that shows is its own.
    std::vector<QString> shown{controller.currentCaption()};
    QObject::connect(&controller, &LiveCaptionsControl::changed, [&] { shown.push_back(controller.currentCaption()); });
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.isStreaming()));
    speak(whole(u"sense_and_sensibility_01_austen_64kb-0930"_qs));
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.currentCaption().contains(u"himself"_qs)));
    drainMainThread();

    // The new session's eight words, and nothing before them.
    EXPECT_LE(controller.currentCaption().split(u' ').size(), 10) << controller.currentCaption().toStdString();
    for (const QString& caption : shown)
        for (const QString& oldWord : {u"young"_qs, u"leisure"_qs, u"consider"_qs, u"power"_qs})
            EXPECT_FALSE(caption.contains(oldWord)) << caption.toStdString();
    EXPECT_TRUE(service->sampleCalls().empty()) << "nothing went the chunked road";
}

// The live session serves the languages the engine recognises; captions in
// any other are cut into chunks for the service.
TEST_F(LiveCaptionsSystemEngineTest, ALanguageTheEngineLacksKeepsTheChunkedRoad)
{
    struct Case {
        QString language;
        bool streams;
    };
    for (const Case& c : {Case{u"en"_qs, true}, Case{u"auto"_qs, true}, Case{u"ru"_qs, false}, Case{u"es"_qs, false}}) {
        SCOPED_TRACE(c.language.toStdString());
        mics.clear();
        LiveCaptionsController& controller = make(c.language);
        controller.startCaptions();
        ASSERT_TRUE(QM_PUMP_UNTIL(controller.isStreaming() || controller.isChunkTimerRunning()));
        EXPECT_EQ(controller.isStreaming(), c.streams);
        EXPECT_EQ(controller.isChunkTimerRunning(), !c.streams);
        if (!c.streams) {
            mics.back()->buffered.assign(20000, 0.1f);
            controller.chunkTick();
            ASSERT_TRUE(QM_PUMP_UNTIL(controller.currentCaption() == u"hello there"_qs));
        }
        controller.stopCaptions();
    }
}

// Two caption runs in a row load the model once: the second takes the
// decoder the first handed back, and its caption is what a decoder of its own
// shows for the same audio, though the first run heard another channel.
TEST_F(LiveCaptionsSystemEngineTest, TwoRunsInARowLoadTheModelOnceAndTheSecondHearsAsAFreshDecoder)
{
    ASSERT_TRUE(librivoxSentences()) << "pocketsphinx-testdata is not installed";
    const std::vector<float> second = tiltedCards();
    PocketsphinxLiveSession alone(PocketsphinxModelFiles(PocketsphinxSpeechProvider::defaultModelFolder()));
    alone.feed(std::span<const float>(second));
    const QString expected = alone.runningText();
    ASSERT_TRUE(expected.contains(u"spades"_qs)) << expected.toStdString();

    LiveCaptionsController& controller = make(u"en"_qs);
    controller.startCaptions();
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.isStreaming()));
    speak(whole(u"sense_and_sensibility_01_austen_64kb-0880"_qs));
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.currentCaption().contains(u"young"_qs)));
    controller.stopCaptions();
    drainMainThread();

    controller.startCaptions();
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.isStreaming()));
    speak(second);
    EXPECT_TRUE(QM_PUMP_UNTIL(controller.currentCaption() == expected)) << controller.currentCaption().toStdString();
    controller.stopCaptions();
    EXPECT_EQ(decoders->loadedCount(), 1);
}

} // namespace
} // namespace qm::test
