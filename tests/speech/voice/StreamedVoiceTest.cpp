// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "platform/http/HttpClient.h"
#include "speech/server/FakeSpeechServer.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/SpeechPackDirectoryLookup.h"
#include "speech/server/SpeechServerAccess.h"
#include "speech/voice/ReadAloudFixture.h"
#include "speech/voice/StreamingTextChunks.h"
#include "platform/media/WAVFile.h"
#include "support/EventLoop.h"
#include "support/LoggedText.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <condition_variable>
#include <mutex>

namespace qm::test {
namespace {

// Every pack is installed at "/packs/<repository>".
class InstalledPacks final : public SpeechPackDirectoryLookup {
public:
    QString installedVerifiedPackDirectory(const SpeechModelPackManifest::Artifact& artifact) const override
    {
        return directoryOf(artifact);
    }
    static QString directoryOf(const SpeechModelPackManifest::Artifact& artifact)
    {
        return u"/packs/"_qs + artifact.repository;
    }
};

// The server's owner grants every use at once.
class OpenServerAccess final : public SpeechServerAccess {
public:
    std::shared_ptr<UseLease> acquireUse(const QUrl&, LocalComputeCoordinator::Workload, std::stop_token) override
    {
        return nullptr;
    }
    void releaseExternalServer(const QUrl&) override {}
    QByteArray bearerSecret(const QUrl&) const override { return {}; }
};

// Eight sentences of 150 characters (1,207 in all): a first chunk of one,
// three chunks of two, and a last one.
QString fiveChunkText(QChar letter)
{
    QStringList sentences;
    for (int i = 0; i < 8; ++i)
        sentences << QString(letter) + QString::number(i) + QString(147, letter.toLower()) + u'.';
    return sentences.join(u' ');
}

class StreamedVoiceTest : public ReadAloudFixture {
protected:
    void SetUp() override
    {
        SettingsKeys::ttsEngineRaw.write(defaults, u"qwen3tts"_qs);
        SettingsKeys::qwenSpeechPackEnabled.write(defaults, true);
        SettingsKeys::qwenAudioServerURLRaw.write(defaults, server.root().toString());
        server.setLoadedModels({InstalledPacks::directoryOf(MLXAudioClient::presetVoiceArtifact(u"fast"_qs))});
        server.setHandler("POST", "/v1/audio/speech", [this](const FakeSpeechServer::Request& request) {
            return answerSpeech(request);
        });
        makeRouter(std::make_shared<MLXAudioClient>(MLXAudioClient::Dependencies{
            defaults, HttpClient::shared(), packs, access, serverTelemetry}));
    }
    void TearDown() override
    {
        releaseHeldChunk();
        router.reset();
    }

    // The WAV of a chunk: 100 samples of (stream number) × (index + 1) / 100,
    // so the output tells which stream and chunk it played.
    FakeSpeechServer::Reply answerSpeech(const FakeSpeechServer::Request& request)
    {
        const QString input = QJsonDocument::fromJson(request.body).object().value(u"input"_qs).toString();
        std::unique_lock lock(m_mutex);
        for (int stream = 0; stream < streams.size(); ++stream) {
            const int index = int(streams[stream].indexOf(input));
            if (index < 0)
                continue;
            if (stream == heldStream && index == heldChunk)
                m_released.wait(lock, [this] { return heldChunk < 0; });
            if (stream == failingStream && index == failingChunk)
                return {500, "application/json", R"({"detail":"synthesis crashed"})"};
            if (notWAV)
                return {200, "audio/wav", QByteArray("RIFF") + QByteArray(96, '\1')};
            return {200, "audio/wav",
                    encodeWAV(std::vector<float>(100, float(stream + 1) * float(index + 1) / 100.0f), 24'000)};
        }
        return {404, "application/json", R"({"detail":"unknown text"})"};
    }

    // Speaks `text` as stream number streams.size(); its chunks are what the server knows.
    QStringList speakStream(const QString& text, const std::optional<QString>& hint = std::nullopt)
    {
        const QStringList chunks = chunkForStreaming(text, 160, 380);
        {
            std::lock_guard lock(m_mutex);
            streams.append(chunks);
        }
        router->speak(text, hint);
        return chunks;
    }

    void releaseHeldChunk()
    {
        {
            std::lock_guard lock(m_mutex);
            heldChunk = -1;
        }
        m_released.notify_all();
    }

    int speechRequests() const
    {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.path == "/v1/audio/speech";
        return count;
    }

    // Plays the oldest buffer to its end and waits for the next one (or for nothing more to come).
    void completePlayingChunk()
    {
        ASSERT_TRUE(output->completeNext());
        test::drainMainThread();
    }

    InstalledPacks packs;
    OpenServerAccess access;
    SpeechTelemetry serverTelemetry;

    std::mutex m_mutex;
    std::condition_variable m_released;
    QList<QStringList> streams;
    int heldStream = -1;
    int heldChunk = -1;
    int failingStream = -1;
    int failingChunk = -1;
    bool notWAV = false;
    // Last, so it goes first: a request it is still answering reads the
    // streams and the lock above, which must outlive its thread.
    FakeSpeechServer server;
};

TEST_F(StreamedVoiceTest, ChunksArePlayedInOrderAndSynthesizedAtMostThreeAhead)
{
    SettingsKeys::qwenTTSVoiceRaw.write(defaults, u"  ryan "_qs);
    const QStringList chunks = speakStream(fiveChunkText(u'A'), u"pt-BR"_qs);
    ASSERT_EQ(chunks.size(), 5);
    EXPECT_TRUE(router->isSpeaking());
    EXPECT_EQ(router->activeEngine(), u"qwen3tts"_qs);

    ASSERT_TRUE(QM_PUMP_UNTIL(output->pendingBuffers() == 1 && speechRequests() == 3));
    test::drainMainThread();
    EXPECT_EQ(speechRequests(), 3) << "chunk 3 waits until chunk 0 has played";
    EXPECT_EQ(output->sampleRate(), 24'000);
    const QJsonObject body = QJsonDocument::fromJson(server.requests().back().body).object();
    EXPECT_EQ(body.value(u"voice"_qs).toString(), u"Ryan"_qs);
    EXPECT_EQ(body.value(u"lang_code"_qs).toString(), u"Portuguese"_qs);

    for (int played = 1; played <= 5; ++played) {
        completePlayingChunk();
        if (played < 5) {
            ASSERT_TRUE(QM_PUMP_UNTIL(output->pendingBuffers() == 1)) << played;
        }
    }
    EXPECT_EQ(output->received().size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(output->received()[i].front(), float(i + 1) / 100.0f, 1e-3) << i;
    EXPECT_FALSE(router->isSpeaking());
    EXPECT_EQ(router->activeEngine(), std::nullopt);
    EXPECT_EQ(telemetry.usage, QStringList{u"engine=qwen3tts fellBack=no characters=1207"_qs});
    EXPECT_TRUE(system->utterances.isEmpty());
    EXPECT_TRUE(loggedLines().contains(u"Speech: streaming 1207 chars in 5 chunk(s)"_qs));
}

TEST_F(StreamedVoiceTest, WithoutAReadyVoiceTheTextIsReadAtOnceByTheFallbackVoice)
{
    struct Case {
        bool packEnabled;
        bool modelLoaded;
        bool localVoiceInstalled;
        QString fallbackCode;
        QString message;
        QString usage;
    };
    const QList<Case> cases{
        {false, true, false, u"voice.packOff"_qs, u"The optional local speech pack is switched off in settings"_qs,
         u"engine=system fellBack=yes code=voice.packOff characters=12"_qs},
        {true, false, false, u"voice.notSetUp"_qs, u"The studio voice is not set up yet"_qs,
         u"engine=system fellBack=yes code=voice.notSetUp characters=12"_qs},
        {false, false, true, u"voice.packOff"_qs, u"The optional local speech pack is switched off in settings"_qs,
         u"engine=supertonic fellBack=yes code=voice.packOff characters=12"_qs},
    };
    for (const Case& c : cases) {
        SettingsKeys::qwenSpeechPackEnabled.write(defaults, c.packEnabled);
        server.setLoadedModels(
            c.modelLoaded ? QStringList{InstalledPacks::directoryOf(MLXAudioClient::presetVoiceArtifact(u"fast"_qs))}
                          : QStringList{});
        hooks.localVoiceInstalled = c.localVoiceInstalled;
        telemetry.usage.clear();
        makeRouter(std::make_shared<MLXAudioClient>(MLXAudioClient::Dependencies{
            defaults, HttpClient::shared(), packs, access, serverTelemetry}));

        router->speak(u"Hello there."_qs, u"en-US"_qs);
        ASSERT_TRUE(QM_PUMP_UNTIL(!system->utterances.isEmpty() || !local->spoken.isEmpty()));
        test::drainMainThread();
        EXPECT_EQ(router->lastFallbackCode(), c.fallbackCode);
        EXPECT_EQ(router->lastError(), c.message);
        EXPECT_EQ(telemetry.usage, QStringList{c.usage});
        if (c.localVoiceInstalled) {
            EXPECT_EQ(local->spoken, QStringList{u"Hello there.|en|F1|1.05|8"_qs});
        } else {
            EXPECT_EQ(system->calls(), QStringList{u"systemVoice.speak(Hello there.|default)"_qs});
        }
        EXPECT_EQ(speechRequests(), 0);
        EXPECT_TRUE(hooks.failures.isEmpty());
    }
}

TEST_F(StreamedVoiceTest, AChunkFailingWhileAnEarlierOnePlaysHandsTheRestToTheFallbackVoiceWhenPlaybackReachesIt)
{
    failingStream = 0;
    failingChunk = 2;
    const QStringList chunks = speakStream(fiveChunkText(u'A'));
    ASSERT_TRUE(QM_PUMP_UNTIL(loggedLines().contains(u"Speech: Qwen3-TTS chunk 3/5 failed ("_qs)));
    test::drainMainThread();
    EXPECT_TRUE(system->utterances.isEmpty()) << "what was synthesized plays first";
    EXPECT_EQ(router->lastError(), std::nullopt);

    completePlayingChunk();
    ASSERT_EQ(output->pendingBuffers(), 1) << "chunk 1 plays";
    completePlayingChunk();
    EXPECT_EQ(output->received().size(), 2u);
    ASSERT_EQ(system->utterances.size(), 1);
    EXPECT_EQ(system->utterances.front().text, chunks.mid(2).join(u' '));
    EXPECT_EQ(router->lastFallback(), SpeechFallbackReason::engineFailed(router->lastError().value_or(QString())));
    EXPECT_TRUE(router->lastError().value_or(QString()).contains(u"synthesis crashed"_qs)) << router->lastErrorText().toStdString();
    EXPECT_EQ(telemetry.usage, (QStringList{u"engine=qwen3tts fellBack=no characters=1207"_qs,
                                            u"engine=system fellBack=yes code=voice.engineFailed characters=%1"_qs.arg(
                                                chunks.mid(2).join(u' ').size())}));
    EXPECT_EQ(hooks.failures, QStringList{u"engineFailed"_qs});
    EXPECT_EQ(speechRequests(), 3) << "nothing after the failed chunk is asked for";
}

TEST_F(StreamedVoiceTest, AFailureBeforeAnythingPlaysReadsTheRestAtOnce)
{
    failingStream = 0;
    failingChunk = 0;
    speakStream(fiveChunkText(u'A'));
    ASSERT_TRUE(QM_PUMP_UNTIL(!system->utterances.isEmpty()));
    EXPECT_EQ(system->utterances.front().text, fiveChunkText(u'A'));
    EXPECT_TRUE(output->received().empty());
}

TEST_F(StreamedVoiceTest, ANewRequestMidStreamDropsTheOldProducersResults)
{
    heldStream = 0;
    heldChunk = 1;
    speakStream(fiveChunkText(u'A'));
    ASSERT_TRUE(QM_PUMP_UNTIL(output->pendingBuffers() == 1 && speechRequests() == 2));

    speakStream(fiveChunkText(u'B'));
    EXPECT_EQ(output->pendingBuffers(), 0) << "the old chunk stops at once";
    releaseHeldChunk();
    ASSERT_TRUE(QM_PUMP_UNTIL(output->pendingBuffers() == 1));
    for (int played = 0; played < 5; ++played) {
        ASSERT_TRUE(QM_PUMP_UNTIL(output->pendingBuffers() == 1)) << played;
        completePlayingChunk();
    }
    test::drainMainThread();
    ASSERT_EQ(output->received().size(), 6u);
    EXPECT_NEAR(output->received()[0].front(), 0.01f, 1e-3);
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_NEAR(output->received()[i].front(), 2.0f * float(i) / 100.0f, 1e-3) << "only the new stream plays";
    EXPECT_FALSE(router->isSpeaking());
}

TEST_F(StreamedVoiceTest, AudioThatCannotBePlayedEndsTheStreamWithAMessage)
{
    notWAV = true;
    speakStream(fiveChunkText(u'A'));
    ASSERT_TRUE(QM_PUMP_UNTIL(router->lastError().has_value()));
    EXPECT_EQ(router->lastError(), u"Could not play the voice: The generated audio could not be played."_qs);
    EXPECT_EQ(hooks.failures, QStringList{u"engineFailed"_qs});
    EXPECT_FALSE(router->isSpeaking());
    EXPECT_EQ(router->activeEngine(), std::nullopt);
    EXPECT_TRUE(output->received().empty());
}

TEST_F(StreamedVoiceTest, StopSilencesTheStreamAndARefusedRequestFallsBackWithTheClientsMessage)
{
    speakStream(fiveChunkText(u'A'));
    ASSERT_TRUE(QM_PUMP_UNTIL(output->pendingBuffers() == 1));
    router->stop();
    EXPECT_EQ(output->pendingBuffers(), 0);
    EXPECT_FALSE(router->isSpeaking());
    test::drainMainThread();
    EXPECT_TRUE(system->utterances.isEmpty());
    EXPECT_EQ(router->lastError(), std::nullopt) << "a cancellation shows nothing";

    // A reference recording without the user's consent is refused before any request.
    hooks.reference = ReadAloudHooks::SynthesisReference{u"/references/me.wav"_qs, u"What I said."_qs};
    hooks.referenceWithoutConsent = true;
    router->speak(u"Read me."_qs);
    test::drainMainThread();
    EXPECT_EQ(system->calls().last(), u"systemVoice.speak(Read me.|default)"_qs);
    EXPECT_EQ(router->lastFallbackCode(), u"voice.engineFailed"_qs);
    EXPECT_EQ(router->lastError(), u"Voice cloning requires explicit consent before a reference recording can be "
                                   u"sent to the local engine."_qs);
    EXPECT_EQ(hooks.failures, QStringList{u"engineFailed"_qs});
    for (const auto& request : server.requests())
        EXPECT_FALSE(request.body.contains("Read me.")) << "nothing was sent";
}

} // namespace
} // namespace qm::test
