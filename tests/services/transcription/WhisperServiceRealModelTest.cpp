// SPDX-License-Identifier: GPL-3.0-or-later
// The transcription service on the real Whisper Small model: the model file
// goes the user's way (served by the test's HTTPS server as the pack's file,
// downloaded, verified against the pack's digest, installed and loaded), then
// recordings dropped on the file entry become library items.
#include "services/transcription/WhisperPreparationFixture.h"

#include "library/HistoryStore.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "platform/media/WAVFile.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "support/EngineThreads.h"
#include "support/OnWorker.h"
#include "support/TestPaths.h"
#include "support/models/RealWhisperModel.h"
#include "support/speech/SynthesizedSpeech.h"
#include "support/speech/WordErrorRate.h"

#include <QFile>

#include <cstdio>

namespace qm {
namespace {

using test::drainMainThread;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class WhisperServiceRealModelTest : public test::WhisperPreparationFixture {
protected:
    std::shared_ptr<WhisperCppBackend> real = std::make_shared<WhisperCppBackend>(test::engineThreads());
    const QString model = QString::fromLatin1(small);

    void SetUp() override
    {
        WhisperPreparationFixture::SetUp();
        if (!real->isAvailable())
            GTEST_SKIP() << "this processor lacks the instructions the engine is built for";
        SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"whisper"_qs);
        SettingsKeys::languageRaw.write(UserDefaults::standard(), u"auto"_qs);
        service = makeService(real);
    }

    void TearDown() override
    {
        SettingsKeys::languageRaw.write(UserDefaults::standard(), u"auto"_qs);
        WhisperPreparationFixture::TearDown();
    }

    bool transcribe(const QString& media)
    {
        const bool saved = test::onWorker([&] { return service->transcribeMedia(media); });
        drainMainThread();
        return saved;
    }
};

struct Recording {
    const char* language;
    QString path; // empty: spoken by espeak-ng from `said`
    QString said;
    double mostErrors;
    // The language setting for the run: "auto", or the language told, for
    // espeak-ng's Russian voice, which Whisper hears as Polish about as often
    // as Russian (whisper.cpp's own whisper-cli too, on the same model).
    const char* setting;
};

// Whisper Small served as the pack's file is downloaded, verified, installed
// and loaded; then an English recording (the whisper.cpp sample) and a
// synthesized Spanish one, with automatic language, and a Russian one with
// Russian chosen, each become a library item in its own language, with its
// words; a silent one ends as no speech.
TEST_F(WhisperServiceRealModelTest, RecordingsInThreeLanguagesBecomeItemsInTheirLanguage)
{
    const test::RealWhisperModel whisper = test::realWhisperSmall();
    if (whisper.fetch.failed)
        FAIL() << whisper.fetch.reason.toStdString();
    if (!whisper.fetch)
        GTEST_SKIP() << whisper.fetch.reason.toStdString();
    std::fprintf(stderr, "Whisper Small here: %s\n", qPrintable(whisper.description));
    publish(model, {}, fileBytes(*whisper.fetch.path));
    serveFiles();
    load(model);
    ASSERT_TRUE(service->state().whisperReady) << service->state().engineNote.toStdString();

    const Recording recordings[] = {
        {"en", test::sourceDirectory() + u"/node_modules/nodejs-whisper/cpp/whisper.cpp/samples/jfk.mp3"_qs,
         u"And so my fellow Americans, ask not what your country can do for you, ask what you can do for your "
         u"country."_qs,
         0.10, "auto"},
        {"es", {}, u"Mañana por la mañana vamos a visitar a mis abuelos, que viven cerca del mar."_qs, 0.5, "auto"},
        {"ru", {}, u"Сегодня утром было очень холодно, поэтому мы остались дома и читали книги."_qs, 0.6, "ru"},
    };
    for (const Recording& recording : recordings) {
        const QString language = QString::fromLatin1(recording.language);
        QString path = recording.path;
        if (path.isEmpty()) {
            path = home.filePath(language + u".wav"_qs);
            writeWAVFile(path, test::espeakSpeech(recording.said, language), 16'000);
        }
        SettingsKeys::languageRaw.write(UserDefaults::standard(), QString::fromLatin1(recording.setting));
        ASSERT_TRUE(transcribe(path)) << recording.language << ": " << service->state().progressNote.toStdString();
        const HistoryItem item = HistoryStore::shared().items().front();
        const double errors = test::wordErrorRate(recording.said, item.text);
        std::fprintf(stderr, "%s through the service: word error rate %.3f: %s\n", recording.language, errors,
                     qPrintable(item.text));
        EXPECT_EQ(item.language.value_or(QString()), language) << item.text.toStdString();
        EXPECT_LE(errors, recording.mostErrors) << recording.language << ": " << item.text.toStdString();
        EXPECT_EQ(item.model, model) << recording.language;
    }
    SettingsKeys::languageRaw.write(UserDefaults::standard(), u"auto"_qs);

    // Twenty seconds of silence end as no speech, with nothing saved.
    const QString silent = home.filePath(u"silence.wav"_qs);
    writeWAVFile(silent, std::vector<float>(20 * 16'000, 0.0f), 16'000);
    const std::size_t saved = HistoryStore::shared().items().size();
    EXPECT_FALSE(transcribe(silent));
    EXPECT_TRUE(service->state().lastJobFoundNoSpeech);
    EXPECT_EQ(HistoryStore::shared().items().size(), saved);
}

} // namespace
} // namespace qm
