// SPDX-License-Identifier: GPL-3.0-or-later
// The file entry end to end on real speech, through the process-wide service
// and the system speech engine: each test is its own process with a fresh
// home folder.
#include "services/transcription/TranscriptionService.h"

#include "core/AppFolders.h"
#include "core/settings/SettingsKeys.h"
#include "library/HistoryItem.h"
#include "library/HistoryStore.h"
#include "platform/UserDefaults.h"
#include "services/transcription/LibriVoxFixture.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/speech/SynthesizedSpeech.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include <iostream>

namespace qm {
namespace {

QStringList filesUnder(const QString& folder, const QString& pattern)
{
    QStringList found;
    QDirIterator files(folder, {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return found;
}

QStringList historyRecords()
{
    return filesUnder(appDataFolder(u"history"_qs), u"*.json"_qs);
}

QStringList readableCopies()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return filesUnder(documents + u"/Quillmarsh/History"_qs, u"*.txt"_qs);
}

QStringList convertedLeftovers()
{
    return filesUnder(appTemporaryFolder(), u"quillmarsh-media-*"_qs);
}

// The read sentences, once (about 25 s) where a transcribed file is all a case
// needs, twice (about 50 s, past the 100 words a readable copy needs) for the
// other formats, and three times (about 75 s) for the one case that takes a
// long file through the engine, whose work grows with the audio.
constexpr int longRounds = 3;
constexpr int copyRounds = 2;
constexpr int wordsPerRound = 71;

class FileTranscriptionSpeechTest : public ::testing::TestWithParam<const char*> {
protected:
    TranscriptionService& service = TranscriptionService::shared();
    QTemporaryDir folder;
    test::JoinedSpeech speech;
    QStringList notes;

    void SetUp() override
    {
        // GetParam() only in the cases over the formats.
        const int rounds = !isFormatCase() ? 1 : qstrcmp(GetParam(), "wav") == 0 ? longRounds : copyRounds;
        speech = test::joinedLibriVox(rounds);
        ASSERT_EQ(speech.reference.size(), wordsPerRound * rounds);
        UserDefaults& defaults = UserDefaults::standard();
        SettingsKeys::transcriptionEngineRaw.write(defaults, u"appleSpeech"_qs);
        SettingsKeys::languageRaw.write(defaults, u"en"_qs);
        QObject::connect(&service, &TranscriptionService::stateChanged, [this] {
            if (notes.isEmpty() || notes.last() != service.progressNote())
                notes << service.progressNote();
        });
    }
    void TearDown() override { test::drainMainThread(); }

    // The English cases over each format (the others run as plain tests).
    static bool isFormatCase()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info != nullptr && info->value_param() != nullptr;
    }

    QString writeFixture(const QString& format)
    {
        const QString path = folder.filePath(u"Sense and Sensibility."_qs + format);
        test::writeSpeech(path, format, speech.samples);
        return path;
    }

    bool transcribe(const QString& path)
    {
        const bool saved = test::onWorker([&] { return service.transcribeMedia(path); });
        test::drainMainThread();
        return saved;
    }

    void expectNothingSaved()
    {
        EXPECT_TRUE(historyRecords().isEmpty());
        EXPECT_TRUE(readableCopies().isEmpty());
        EXPECT_TRUE(HistoryStore::shared().items().empty());
    }
};

TEST_P(FileTranscriptionSpeechTest, EnglishSpeechBecomesALibraryItemWithItsReadableCopy)
{
    const QString format = QString::fromLatin1(GetParam());
    const QString path = writeFixture(format);

    EXPECT_TRUE(transcribe(path)) << service.progressNote().toStdString();
    const TranscriptionState state = service.state();
    EXPECT_EQ(state.progressNote, u"Done"_qs);
    EXPECT_EQ(state.activeJobs, 0);
    EXPECT_FALSE(state.isBusy);
    EXPECT_TRUE(convertedLeftovers().isEmpty()) << convertedLeftovers().join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));

    const QStringList records = historyRecords();
    ASSERT_EQ(records.size(), 1) << records.join(u' ').toStdString();
    ASSERT_EQ(HistoryStore::shared().items().size(), 1u);
    const HistoryItem& item = HistoryStore::shared().items().front();
    EXPECT_EQ(item.sourceName, u"Sense and Sensibility"_qs);
    EXPECT_EQ(item.language, u"en"_qs);
    EXPECT_EQ(item.sourceType, HistorySource::file);
    EXPECT_FALSE(item.segments.empty());
    EXPECT_TRUE(QFile(records.front()).open(QIODevice::ReadOnly));
    const double errorRate = test::wordErrorRate(speech.reference, item.text);
    std::cout << format.toStdString() << " word error rate: " << errorRate * 100 << "%\n";
    EXPECT_LE(errorRate, 0.40) << item.text.toStdString();

    const QStringList copies = readableCopies();
    ASSERT_EQ(copies.size(), 1);
    QFile copy(copies.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(copy.readAll()).contains(item.segments.front().text));
}

INSTANTIATE_TEST_SUITE_P(Formats, FileTranscriptionSpeechTest, ::testing::Values("wav", "m4a", "mp3"));

TEST_F(FileTranscriptionSpeechTest, ACancelAsSoonAsTranscribingShowsSavesNothing)
{
    const QString path = writeFixture(u"m4a"_qs);
    QObject::connect(&service, &TranscriptionService::stateChanged, [this] {
        if (service.progressNote() == u"Transcribing…"_qs)
            service.cancel();
    });
    EXPECT_FALSE(transcribe(path));
    EXPECT_EQ(service.state().progressNote, u"Cancelled"_qs);
    EXPECT_FALSE(service.state().lastJobFailed);
    EXPECT_EQ(service.state().activeJobs, 0);
    expectNothingSaved();
    EXPECT_TRUE(convertedLeftovers().isEmpty());
}

TEST_F(FileTranscriptionSpeechTest, RussianEndsWithTheNoModelMessageAndNoItem)
{
    SettingsKeys::languageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_FALSE(transcribe(writeFixture(u"wav"_qs)));
    const TranscriptionState state = service.state();
    EXPECT_TRUE(state.progressNote.startsWith(u"System speech (English) has no model for “ru” on this computer."_qs))
        << state.progressNote.toStdString();
    EXPECT_TRUE(state.lastJobFailed);
    EXPECT_EQ(state.activeJobs, 0);
    expectNothingSaved();
}

// The default kind is Whisper; with no Whisper model installed the system
// engine transcribes in its place.
TEST_F(FileTranscriptionSpeechTest, TheDefaultKindTakesTheSystemEngineAndSaysSo)
{
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(),
                                               SettingsKeys::transcriptionEngineRaw.defaultValue());
    EXPECT_TRUE(transcribe(writeFixture(u"wav"_qs)));
    EXPECT_TRUE(notes.contains(u"No Whisper speech model is installed yet. Using the fallback engine…"_qs))
        << notes.join(u" | "_qs).toStdString();
    EXPECT_EQ(service.state().progressNote, u"Done"_qs);
    EXPECT_EQ(historyRecords().size(), 1);
}

// Recorded English of other readers than the LibriVox one: Debian's
// pocketsphinx test data, raw 16 kHz 16-bit samples.
std::vector<float> pocketsphinxTestRecording(const QString& name)
{
    QFile file(u"/usr/share/pocketsphinx/test/data/"_qs + name + u".raw"_qs);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(std::size_t(bytes.size()) / 2);
    const auto* raw = reinterpret_cast<const std::int16_t*>(bytes.constData());
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(raw[i]) / 32768.0f;
    return samples;
}

// Spanish and Russian recordings started at the sheet's English are refused
// with the way to transcribe them, job after job, and save nothing; English
// recordings of several readers in the same run are still saved.
TEST_F(FileTranscriptionSpeechTest, OtherLanguagesAreRefusedAtEveryJobWhileRecordedEnglishIsSaved)
{
    const QString spanish = u"El tren salió de la estación a las ocho de la mañana. Mi hermana llevaba una maleta "
                            u"pequeña y un libro de poemas. Durante el viaje hablamos de nuestra infancia en el "
                            u"pueblo, de los veranos junto al río y de la casa de los abuelos."_qs;
    const QString russian = u"Поезд отправился с вокзала в восемь часов утра. Моя сестра взяла с собой маленький "
                            u"чемодан и книгу стихов. В дороге мы говорили о нашем детстве в деревне, о летних днях "
                            u"у реки и о доме бабушки и дедушки."_qs;
    struct Case {
        const char* name;
        std::vector<float> samples;
        bool saved;
    };
    const Case cases[] = {
        {"English, LibriVox reader", speech.samples, true},
        {"Spanish, espeak-ng es", test::espeakSpeech(spanish, u"es"_qs), false},
        {"Spanish, espeak-ng es+f2", test::espeakSpeech(spanish, u"es+f2"_qs), false},
        {"English, goforward reader", pocketsphinxTestRecording(u"goforward"_qs), true},
        {"Spanish, espeak-ng es-419+m7", test::espeakSpeech(spanish, u"es-419+m7"_qs), false},
        {"Spanish, espeak-ng es+klatt", test::espeakSpeech(spanish, u"es+klatt"_qs), false},
        {"Russian, espeak-ng ru", test::espeakSpeech(russian, u"ru"_qs), false},
        {"English, numbers reader", pocketsphinxTestRecording(u"numbers"_qs), true},
        {"Russian, espeak-ng ru+f4", test::espeakSpeech(russian, u"ru+f4"_qs), false},
        {"Russian, espeak-ng ru+m7", test::espeakSpeech(russian, u"ru+m7"_qs), false},
        {"Russian, espeak-ng ru+klatt", test::espeakSpeech(russian, u"ru+klatt"_qs), false},
        {"English, something reader", pocketsphinxTestRecording(u"something"_qs), true},
    };
    const QString refusal = u"System speech could not make out English in this recording: it may be in another "
                            u"language, or too noisy for the English engine. English is the only language it "
                            u"transcribes on this computer, so nothing was saved."_qs;
    int savedItems = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.samples.size(), 16000u);
        const QString path = folder.filePath(QString::fromLatin1(c.name) + u".wav"_qs);
        test::writeSpeech(path, u"wav"_qs, c.samples);
        const bool saved = transcribe(path);
        const TranscriptionState state = service.state();
        EXPECT_EQ(saved, c.saved) << state.progressNote.toStdString();
        EXPECT_EQ(state.activeJobs, 0);
        if (c.saved) {
            ++savedItems;
            EXPECT_EQ(state.progressNote, u"Done"_qs);
            EXPECT_FALSE(state.lastJobFailed);
        } else {
            EXPECT_TRUE(state.progressNote.startsWith(refusal)) << state.progressNote.toStdString();
            EXPECT_TRUE(state.progressNote.contains(u"Settings → Models & Quality"_qs)) << state.progressNote.toStdString();
            EXPECT_TRUE(state.lastJobFailed);
        }
        EXPECT_EQ(historyRecords().size(), savedItems);
        EXPECT_EQ(HistoryStore::shared().items().size(), std::size_t(savedItems));
    }
    for (const HistoryItem& item : HistoryStore::shared().items())
        EXPECT_EQ(item.language, u"en"_qs);
}

// Under white noise 10 dB below the reader the engine's scores cannot tell
// English from another language: the words are kept, and the ending says they
// may be wrong, where before they were saved as a plain English item. The
// clean reading in the same run ends with the plain "Done".
TEST_F(FileTranscriptionSpeechTest, ANoisyRecordingIsSavedWithTheNoteThatItsWordsMayBeWrong)
{
    double energy = 0;
    for (const float sample : speech.samples)
        energy += double(sample) * double(sample);
    const double level = std::sqrt(energy / double(speech.samples.size())) / std::pow(10.0, 10.0 / 20);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, level);
    std::vector<float> noisy = speech.samples;
    for (float& sample : noisy)
        sample = float(std::clamp(double(sample) + noise(random), -1.0, 1.0));
    const QString clean = folder.filePath(u"clean.wav"_qs);
    const QString underNoise = folder.filePath(u"under noise.wav"_qs);
    test::writeSpeech(clean, u"wav"_qs, speech.samples);
    test::writeSpeech(underNoise, u"wav"_qs, noisy);

    EXPECT_TRUE(transcribe(underNoise));
    EXPECT_EQ(service.state().progressNote,
              u"Done. System speech is unsure of these words: the recording may be too noisy for the English engine, "
              u"or in another language."_qs);
    EXPECT_FALSE(service.state().lastJobFailed);
    EXPECT_TRUE(transcribe(clean));
    EXPECT_EQ(service.state().progressNote, u"Done"_qs);
    EXPECT_EQ(historyRecords().size(), 2);
}

} // namespace
} // namespace qm
