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
#include "speech/system/WavSpeechAudioReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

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

// Serves the main thread for `time`: the decoder's texts come back meanwhile.
void pumpFor(std::chrono::milliseconds time)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < time.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Live captions on the system engine's real live session, with a microphone
// the test fills.
struct LiveCaptionsSystemEngineTest : ::testing::Test {
    InMemoryUserDefaults defaults;
    std::shared_ptr<FakeTranscriptionControl> service = std::make_shared<FakeTranscriptionControl>();
    std::vector<FakeListenMicrophone*> mics;
    std::unique_ptr<LiveCaptionsController> captions;

    LiveCaptionsController& make(const QString& language)
    {
        SettingsKeys::languageRaw.write(defaults, language);
        LiveCaptionsController::Dependencies deps;
        deps.makeMicrophone = [this] {
            auto fake = std::make_unique<FakeListenMicrophone>();
            mics.push_back(fake.get());
            return fake;
        };
        deps.streaming = std::make_shared<PocketsphinxCaptionStreaming>();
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
    for (const std::vector<float>& piece : quarters(u"sense_and_sensibility_01_austen_64kb-0880"_qs)) {
        speak(piece);
        pumpFor(std::chrono::milliseconds(20));
    }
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
    for (const std::vector<float>& piece : quarters(u"sense_and_sensibility_01_austen_64kb-0930"_qs)) {
        speak(piece);
        pumpFor(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(QM_PUMP_UNTIL(controller.currentCaption().contains(u"himself"_qs)));
    pumpFor(std::chrono::milliseconds(300));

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

} // namespace
} // namespace qm::test
