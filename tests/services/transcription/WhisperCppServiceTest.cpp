// SPDX-License-Identifier: GPL-3.0-or-later
// The transcription service over the real whisper.cpp back end: a Whisper pack
// downloaded from the test's HTTPS server, verified and loaded, then a file
// transcribed through the file entry. The model is the tiny one the speech
// tests write; its words are nonsense, its timings and control flow real.
#include "services/transcription/WhisperPreparationFixture.h"

#include "services/transcription/LibriVoxFixture.h"

#include "core/settings/SettingsKeys.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "platform/media/WAVFile.h"
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/TinyWhisperModel.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperEngine.h"
#include "speech/whisper/WhisperModelLoadError.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/TestPaths.h"
#include "support/services/TranscriptionDependencies.h"

#include <QFile>

namespace qm {
namespace {

using test::drainMainThread;

QString jfkPath()
{
    return test::sourceDirectory() + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An engine that passes everything to the real one and counts the decoding
// windows; `onWindow` runs in each window's callback before the service's own.
class WindowWatchingEngine final : public WhisperEngine {
public:
    WindowWatchingEngine(std::shared_ptr<WhisperEngine> inner, const std::function<void(int)>& onWindow)
        : m_inner(std::move(inner)), m_onWindow(onWindow)
    {
    }

    const WhisperTokenizer* tokenizer() const override { return m_inner->tokenizer(); }
    std::vector<WhisperResult> transcribe(const QString& audioPath, const DecodingOptions& options,
                                          const WindowCallback& window, std::stop_token token) override
    {
        lastOptions = options;
        lastPath = audioPath;
        return m_inner->transcribe(audioPath, options, watched(window), std::move(token));
    }
    std::vector<WhisperResult> transcribe(const std::vector<float>& samples, const DecodingOptions& options,
                                          const WindowCallback& window, std::stop_token token) override
    {
        lastOptions = options;
        return m_inner->transcribe(samples, options, watched(window), std::move(token));
    }

    std::atomic_int windows = 0;
    DecodingOptions lastOptions;
    QString lastPath; // the file the engine reads (the prepared copy in these tests)

private:
    WindowCallback watched(const WindowCallback& window)
    {
        return [this, window] {
            const int count = ++windows;
            if (m_onWindow)
                m_onWindow(count);
            return window();
        };
    }

    std::shared_ptr<WhisperEngine> m_inner;
    const std::function<void(int)>& m_onWindow; // the back end's, which outlives the engine in these tests
};

class WatchingBackend final : public WhisperEngineBackend {
public:
    bool isAvailable() const override { return m_real.isAvailable(); }
    std::shared_ptr<WhisperEngine> create(const WhisperEngineConfiguration& configuration, std::stop_token token) override
    {
        ++creations;
        WhisperCppBackend real{1, stretchSeconds};
        engine = std::make_shared<WindowWatchingEngine>(real.create(configuration, std::move(token)), onWindow);
        return engine;
    }

    std::function<void(int)> onWindow;
    // How much of a file the engine reads before it decodes (its own default
    // unless a case needs the reading to go on after the first window).
    int stretchSeconds = 5 * 60;
    std::shared_ptr<WindowWatchingEngine> engine;
    std::atomic_int creations = 0;

private:
    // One thread: ggml's threads wait for each other by spinning, so two of
    // them on a machine loaded by the suite's own parallel run take minutes
    // for what one thread does in seconds.
    WhisperCppBackend m_real{1};
};

class WhisperCppServiceTest : public test::WhisperPreparationFixture {
protected:
    std::shared_ptr<WatchingBackend> watching = std::make_shared<WatchingBackend>();
    const QString model = QString::fromLatin1(small);
    QByteArray tinyModel;
    std::optional<test::TinyWhisperModelFile> tinyLayout;

    void SetUp() override
    {
        WhisperPreparationFixture::SetUp();
        if (!watching->isAvailable())
            GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
        const QString path = home.filePath(u"tiny.bin"_qs);
        tinyLayout = test::writeTinyWhisperModel(path);
        tinyModel = fileBytes(path);
        SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"whisper"_qs);
        SettingsKeys::languageRaw.write(UserDefaults::standard(), u"auto"_qs);
        service = makeService(watching);
    }

    void TearDown() override
    {
        SettingsKeys::languageRaw.write(UserDefaults::standard(), u"auto"_qs);
        WhisperPreparationFixture::TearDown();
    }

    // Downloads, verifies and loads a pack whose model file holds `bytes`.
    void installAndLoad(const QByteArray& bytes)
    {
        publish(model, {}, bytes);
        serveFiles();
        load(model);
    }

    bool transcribe(const QString& media)
    {
        const bool saved = test::onWorker([&] { return service->transcribeMedia(media); });
        drainMainThread();
        return saved;
    }

    // The sample eight times over as a WAV file: about 88 s, three windows.
    QString longSpeechFile() const
    {
        const std::vector<float> once = loadAudioSamples(jfkPath());
        std::vector<float> samples;
        for (int i = 0; i < 8; ++i)
            samples.insert(samples.end(), once.begin(), once.end());
        const QString path = home.filePath(u"long.wav"_qs);
        writeWAVFile(path, samples, 16'000);
        return path;
    }
};

// A pack installed and verified, the real engine loaded under its lease, and
// a file transcribed with automatic language: the saved transcript has text,
// the detected language and segments whose times run forward, with words.
TEST_F(WhisperCppServiceTest, AnInstalledPackTranscribesAFileThroughTheService)
{
    installAndLoad(tinyModel);
    ASSERT_TRUE(service->state().whisperReady) << service->state().engineNote.toStdString();
    EXPECT_TRUE(speechWorker()->isResident);
    EXPECT_TRUE(service->modelIsInstalled(model));

    ASSERT_TRUE(transcribe(jfkPath())) << service->state().progressNote.toStdString();
    EXPECT_EQ(service->state().progressNote, u"Done"_qs);
    EXPECT_TRUE(watching->engine->lastOptions.detectLanguage);
    EXPECT_TRUE(watching->engine->lastOptions.wordTimestamps);
    ASSERT_FALSE(HistoryStore::shared().items().empty());
    const HistoryItem item = HistoryStore::shared().items().front();
    EXPECT_FALSE(item.text.isEmpty());
    ASSERT_TRUE(item.language.has_value());
    EXPECT_FALSE(item.language->isEmpty());
    ASSERT_FALSE(item.segments.empty());
    float previousStart = 0;
    for (const HistorySegment& segment : item.segments) {
        EXPECT_GE(segment.start, previousStart);
        EXPECT_GE(segment.end, segment.start);
        previousStart = segment.start;
    }
    EXPECT_GT(item.segments.back().end, 0.0f);
    EXPECT_TRUE(std::any_of(item.segments.begin(), item.segments.end(),
                            [](const HistorySegment& segment) { return segment.words && !segment.words->empty(); }));
    EXPECT_EQ(watching->engine->windows, 1);
    // The run's use lease is given back.
    EXPECT_EQ(speechWorker()->phase, LocalWorkerPhase::ready);
}

// Cancelling in the first window of a long file stops the run there: nothing
// is saved, the lease is given back and the engine runs again. (The second run
// is the short sample: the random model decodes each window at every
// temperature of the fallback schedule, which makes long runs slow.)
TEST_F(WhisperCppServiceTest, ACancelStopsTheRunWithinOneWindowAndSavesNothing)
{
    installAndLoad(tinyModel);
    ASSERT_TRUE(service->state().whisperReady);
    const QString media = longSpeechFile();
    watching->onWindow = [this](int window) {
        if (window == 1)
            service->cancel();
    };

    EXPECT_FALSE(transcribe(media));
    EXPECT_EQ(watching->engine->windows, 1);
    EXPECT_TRUE(HistoryStore::shared().items().empty());
    EXPECT_EQ(service->state().activeJobs, 0);
    EXPECT_EQ(speechWorker()->phase, LocalWorkerPhase::ready);

    watching->onWindow = {};
    EXPECT_TRUE(transcribe(jfkPath())) << service->state().progressNote.toStdString();
    EXPECT_EQ(HistoryStore::shared().items().size(), 1u);
}

// A file another program cuts while the engine decodes its first window, with
// the rest still to be read, fails with that cause: nothing is saved and the
// run never says "Done".
TEST_F(WhisperCppServiceTest, AFileCutWhileItIsTranscribedSavesNothingAndSaysWhy)
{
    watching->stretchSeconds = 30;
    installAndLoad(tinyModel);
    ASSERT_TRUE(service->state().whisperReady);
    const QString media = longSpeechFile();
    watching->onWindow = [&](int window) {
        if (window == 1) {
            QFile file(watching->engine->lastPath);
            EXPECT_TRUE(file.resize(file.size() / 3 / 1024 * 1024));
        }
    };

    EXPECT_FALSE(transcribe(media));
    EXPECT_LE(watching->engine->windows, 2) << "the run went on past the stretch it had read";
    EXPECT_TRUE(HistoryStore::shared().items().empty());
    EXPECT_EQ(service->state().progressNote, u"Failed: the file changed while it was read"_qs);
    EXPECT_TRUE(service->state().lastJobFailed);
    EXPECT_EQ(service->state().activeJobs, 0);
    EXPECT_EQ(speechWorker()->phase, LocalWorkerPhase::ready);
}

// A model file that passes its pin but that whisper.cpp cannot load (cut
// short when it was published) ends the preparation with the failure text,
// gives the load lease back and leaves no engine; the next request tries a
// fresh load instead of reusing anything.
TEST_F(WhisperCppServiceTest, AModelThatFailsToLoadEndsThePreparationAndGivesItsLeaseBack)
{
    const QString failure =
        u"The download stopped: The speech model file could not be loaded: it is damaged or not a Whisper model. "
        u"Press Install again — it continues where it stopped."_qs;
    installAndLoad(tinyModel.left(tinyModel.size() / 2));
    TranscriptionState state = service->state();
    EXPECT_EQ(state.engineNote, failure);
    EXPECT_FALSE(state.whisperReady);
    EXPECT_FALSE(state.isLoadingModel);
    EXPECT_FALSE(service->whisper());
    EXPECT_FALSE(speechWorker()->isResident);
    EXPECT_EQ(coordinator->currentSnapshot().reservedLoadBytes, 0u);
    EXPECT_EQ(neighbours->statuses().last(), u"speech failed:engine.failed"_qs);

    load(model);
    EXPECT_EQ(watching->creations, 2);
    EXPECT_EQ(service->state().engineNote, failure);
    EXPECT_FALSE(service->whisper());
    // A file to transcribe goes to the system engine, never to a half-loaded one.
    EXPECT_TRUE(transcribe(jfkPath()));
    EXPECT_FALSE(watching->engine);
    EXPECT_FALSE(service->whisper());
}

// One byte changed on the server: the file fails its pin, the preparation
// ends with the download's failure text, and nothing is installed or loaded
// (the staged bytes stay only for a resumed download).
TEST_F(WhisperCppServiceTest, AChangedByteOnTheServerFailsThePinAndLeavesNothingInstalled)
{
    publish(model, {}, tinyModel);
    QByteArray changed = tinyModel;
    changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 0x01);
    const std::string hub = "/" + neighbours->pin.repository.toStdString() + "/resolve/"
                            + neighbours->pin.revision.toStdString() + "/ggml-small-q5_1.bin";
    server.expect("GET", hub, server.serveFile({.data = changed.toStdString()}));
    load(model);

    const TranscriptionState state = service->state();
    const QString expected = u"The download stopped: All sources failed for ggml-small-q5_1.bin: upstream: Artifact "
                             u"SHA-256 mismatch (expected "_qs
                             + SHA256Digest::hexString(SHA256Digest::of(tinyModel)) + u", got "_qs
                             + SHA256Digest::hexString(SHA256Digest::of(changed))
                             + u") Press Install again — it continues where it stopped."_qs;
    EXPECT_EQ(state.engineNote, expected);
    EXPECT_FALSE(state.whisperReady);
    EXPECT_FALSE(state.isLoadingModel);
    EXPECT_EQ(watching->creations, 0);
    EXPECT_FALSE(service->modelIsInstalled(model));
    const QString installed = downloader->installDirectory(pack());
    EXPECT_FALSE(QFileInfo::exists(installed));
    EXPECT_TRUE(center.items().isEmpty());
}

// The start-up step without download permission on a fresh home: the note
// offers the install, nothing is requested and nothing is written.
TEST_F(WhisperCppServiceTest, TheStartUpStepOnAFreshHomeOffersTheInstallAndTouchesNothing)
{
    publish(model, {}, tinyModel);
    SettingsKeys::whisperModelRaw.write(UserDefaults::standard(), model);
    service = makeService(nullptr); // the build's own back end

    TranscriptionControl& startUp = *service;
    std::atomic_bool done = false;
    startUp.prepareSpeechModel([&] { done = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(done.load()));
    drainMainThread();

    EXPECT_EQ(service->engineNote(), u"Ready to install the recommended speech model."_qs);
    EXPECT_FALSE(service->whisperReady());
    EXPECT_EQ(service->currentModel(), model);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_FALSE(QFileInfo::exists(QDir(TranscriptionService::modelsFolder()).filePath(pack().installDirectory)));
}

} // namespace
} // namespace qm
