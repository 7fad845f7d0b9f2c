// SPDX-License-Identifier: GPL-3.0-or-later
// The sample entry where a Whisper-family model is loaded (a fake engine
// here): recorded and live samples are heard by it before the system engine,
// and a live session's chunks are decoded after the session's earlier text,
// as live captions hand them over.
#include "services/transcription/WhisperPreparationFixture.h"

#include "core/settings/SettingsKeys.h"
#include "core/types/LiveSpeechSession.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/GlobalChordHotkey.h"
#include "services/listen/FakeListenMicrophone.h"
#include "services/listen/LiveCaptionsController.h"
#include "services/transcription/FakeSampleSpeechEngines.h"

namespace qm {
namespace {

constexpr std::size_t window = 480; // 30 ms at 16 kHz

// Six seconds: a low hum with two seconds of speech-loud windows, which the
// silence gate passes.
std::vector<float> speech()
{
    std::vector<float> samples(200 * window, 0.01f);
    for (std::size_t i = 0; i < 60 * window; ++i)
        samples[i] = (i % 2 == 0) ? 0.5f : -0.5f;
    return samples;
}

class WhisperSampleRunTest : public test::WhisperPreparationFixture {
protected:
    std::shared_ptr<test::FakeSampleSpeechEngines> engines = std::make_shared<test::FakeSampleSpeechEngines>();
    std::shared_ptr<test::FakeWhisperEngine> whisper;

    void SetUp() override
    {
        WhisperPreparationFixture::SetUp();
        UserDefaults& defaults = UserDefaults::standard();
        SettingsKeys::languageRaw.write(defaults, u"auto"_qs);
        SettingsKeys::transcriptionEngineRaw.write(defaults, u"whisper"_qs);
        SettingsKeys::fastSpeechEngine.write(defaults, false);
        SettingsKeys::customVocabulary.write(defaults, QString());
        service = makeService(std::nullopt, nullptr, engines);
        engines->systemAnswer.text = u"system words"_qs;
        WhisperEngineConfiguration c;
        c.model = QString::fromLatin1(small);
        c.modelFolder = home.filePath(c.model);
        service->loadWhisperEngine(c, c.model);
        whisper = backend->engines().back();
        whisper->withTokenizer = true;
        answer(u"whisper words"_qs, u"ru"_qs);
    }

    // What the engine gives from now on.
    void answer(const QString& text, const QString& language)
    {
        TranscriptionSegment segment;
        segment.end = 6;
        segment.text = u' ' + text;
        whisper->results = {{text, {segment}, language}};
    }

    QString transcribe(std::optional<LanguageChoice> language, std::shared_ptr<LiveSpeechSession> session = {})
    {
        return service->transcribeInSession(speech(), u"Live Caption chunk"_qs, false, language, true, true, {},
                                            std::move(session));
    }
};

// Russian, which the system engine has no model for, and English alike: the
// loaded model hears the samples and the system engine is not asked. Without
// one the system engine hears them, a live chunk in its session.
TEST_F(WhisperSampleRunTest, ALoadedModelHearsSamplesInAnyLanguageBeforeTheSystemEngine)
{
    for (const LanguageChoice language : {LanguageChoice::ru, LanguageChoice::en}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        EXPECT_EQ(transcribe(language), u"whisper words"_qs);
    }
    EXPECT_TRUE(engines->calls.isEmpty()) << engines->calls.join(u", "_qs).toStdString();
    EXPECT_EQ(service->state().detectedLanguage, u"ru"_qs);

    ASSERT_TRUE(service->unloadWhisperEngine());
    const auto session = std::make_shared<LiveSpeechSession>();
    EXPECT_EQ(transcribe(LanguageChoice::en, session), u"system words"_qs);
    EXPECT_EQ(engines->calls, QStringList{u"system en"_qs});
    ASSERT_EQ(engines->systemSessions.size(), 1u);
    EXPECT_EQ(engines->systemSessions.front(), session);
}

// A chunk of a live session is decoded after the session's earlier text, the
// vocabulary first so the engine keeps the newest text of a long prompt; a
// recording of its own, or the first chunk, has no earlier text.
TEST_F(WhisperSampleRunTest, ALiveChunkIsDecodedAfterItsSessionsEarlierText)
{
    const auto session = std::make_shared<LiveSpeechSession>();
    transcribe(std::nullopt, session);
    session->addHeardText(u"  первые   слова "_qs);
    transcribe(std::nullopt, session);
    transcribe(std::nullopt);
    SettingsKeys::customVocabulary.write(UserDefaults::standard(), u"Quillmarsh"_qs);
    transcribe(std::nullopt, session);
    EXPECT_EQ(whisper->prompts(),
              (std::vector<QString>{QString(), u" первые слова"_qs, QString(), u" Quillmarsh первые слова"_qs}));
}

// Live captions in chunks: the first chunk of a run has no prompt, each later
// one the text of the chunks before it; a change of language, and a new run,
// start again without one.
TEST_F(WhisperSampleRunTest, CaptionChunksArePromptedWithTheirRunsEarlierText)
{
    std::vector<test::FakeListenMicrophone*> mics;
    LiveCaptionsController::Dependencies deps;
    deps.makeMicrophone = [&mics] {
        auto fake = std::make_unique<test::FakeListenMicrophone>();
        mics.push_back(fake.get());
        return fake;
    };
    deps.defaults = &UserDefaults::standard();
    deps.transcription = std::shared_ptr<TranscriptionControl>(service.get(), [](TranscriptionControl*) {});
    deps.hotkey = std::make_unique<GlobalChordHotkey>();
    LiveCaptionsController captions(std::move(deps));
    captions.attach();
    const auto chunk = [&](const QString& text) {
        answer(text, u"es"_qs);
        mics.back()->buffered = speech();
        captions.chunkTick();
        return static_cast<bool>(QM_PUMP_UNTIL(captions.currentCaption() == text));
    };

    captions.startCaptions();
    ASSERT_TRUE(chunk(u"uno dos"_qs));
    ASSERT_TRUE(chunk(u"tres"_qs));
    SettingsKeys::languageRaw.write(UserDefaults::standard(), u"es"_qs);
    ASSERT_TRUE(chunk(u"cuatro"_qs));
    ASSERT_TRUE(chunk(u"cinco"_qs));
    captions.stopCaptions();
    captions.startCaptions();
    ASSERT_TRUE(chunk(u"seis"_qs));
    captions.stopCaptions();
    EXPECT_EQ(whisper->prompts(),
              (std::vector<QString>{QString(), u" uno dos"_qs, QString(), u" cuatro"_qs, QString()}));
}

} // namespace
} // namespace qm
