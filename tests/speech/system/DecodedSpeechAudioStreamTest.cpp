// SPDX-License-Identifier: GPL-3.0-or-later
// The system engine's reading of a user's file: a file another program cuts,
// grows or writes over while it is read fails with that cause, on the reader and through
// the engine, instead of ending as a shorter recording.
#include "speech/system/DecodedSpeechAudioReader.h"

#include "RecordingDownloadList.h"
#include "base/Clock.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/MediaFixtures.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/system/SpeechAudioFileError.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

const QString changedMessage = u"Can't read this media: the file changed while it was read"_qs;

// What another program does to the file once the first samples are out.
enum class Change { none, cut, grown, rewritten };

void change(const QString& path, Change what)
{
    QFile file(path);
    switch (what) {
    case Change::none: return;
    case Change::cut: ASSERT_TRUE(file.resize(file.size() / 6 / 1024 * 1024)); return;
    case Change::grown: {
        // More of the same recording appended, as a recorder still writing it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray more = file.read(256 * 1024);
        ASSERT_TRUE(file.seek(file.size()));
        ASSERT_EQ(file.write(more), more.size());
        return;
    }
    case Change::rewritten:
        // The same size, other bytes: a second of silence written over the middle.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(file.size() / 2));
        ASSERT_EQ(file.write(QByteArray(44100, '\0')), 44100);
        return;
    }
}

// The decoded reader, changing the file at its first piece.
class ChangingReader final : public SpeechAudioReader {
public:
    explicit ChangingReader(Change what) : m_what(what) {}

    std::vector<std::int16_t> read(const QString& path) const override { return DecodedSpeechAudioReader().read(path); }
    std::unique_ptr<SpeechAudioStream> open(const QString& path) const override
    {
        return std::make_unique<Stream>(DecodedSpeechAudioReader().open(path), path, m_what);
    }

private:
    class Stream final : public SpeechAudioStream {
    public:
        Stream(std::unique_ptr<SpeechAudioStream> inner, QString path, Change what)
            : m_inner(std::move(inner)), m_path(std::move(path)), m_what(what)
        {
        }
        void stream(const Take& take, std::stop_token token) override
        {
            bool first = true;
            m_inner->stream(
                [&](std::span<const std::int16_t> piece) {
                    if (std::exchange(first, false))
                        change(m_path, m_what);
                    take(piece);
                },
                std::move(token));
        }

    private:
        std::unique_ptr<SpeechAudioStream> m_inner;
        QString m_path;
        Change m_what;
    };

    Change m_what;
};

struct Format {
    const char* extension;
    const char* encoder;
};
constexpr Format formats[] = {{"wav", "pcm_s16le"}, {"mp3", "libmp3lame"}};

class DecodedSpeechAudioStreamTest : public ::testing::Test {
protected:
    QString minute(const Format& format)
    {
        const QString path = folder.filePath(u"minute."_qs + QString::fromLatin1(format.extension));
        test::writeMediaFixture(path, format.extension, std::nullopt,
                                test::AudioFixture{format.encoder, 22050, 1, {}}, 60.0);
        // Stamped an hour back, so a write during the read stamps it anew
        // even within the file system clock's tick.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        return path;
    }

    QTemporaryDir folder;
};

TEST_F(DecodedSpeechAudioStreamTest, AFileCutGrownOrWrittenOverWhileItIsReadFailsWithThatCause)
{
    for (const Format& format : formats) {
        for (const Change what : {Change::none, Change::cut, Change::grown, Change::rewritten}) {
            SCOPED_TRACE(std::string(format.extension) + (what == Change::cut         ? ", cut"
                                                          : what == Change::grown     ? ", grown"
                                                          : what == Change::rewritten ? ", written over"
                                                                                      : ", untouched"));
            const QString path = minute(format);
            std::size_t samples = 0;
            try {
                ChangingReader(what).open(path)->stream(
                    [&](std::span<const std::int16_t> piece) { samples += piece.size(); }, {});
                EXPECT_EQ(what, Change::none) << "the read ended normally after " << samples / 16000.0 << " s";
            } catch (const SpeechAudioFileError& error) {
                EXPECT_NE(what, Change::none) << error.message().toStdString();
                EXPECT_EQ(error.message(), changedMessage);
            }
            if (what == Change::none)
                EXPECT_NEAR(double(samples) / 16000, 60.0, 0.2);
        }
    }
}

// The system engine over pocketsphinx, reading as the application reads: a
// file cut after its first samples gives no transcript, only the cause.
TEST_F(DecodedSpeechAudioStreamTest, TheSystemEngineGivesNoTranscriptOfAFileCutWhileItIsRead)
{
    test::RecordingDownloadList downloads;
    const std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    for (const Format& format : formats) {
        SCOPED_TRACE(format.extension);
        const auto provider = std::make_shared<PocketsphinxSpeechProvider>(
            PocketsphinxSpeechProvider::defaultModelFolder(), std::make_shared<ChangingReader>(Change::cut));
        AppleSpeechEngine engine{provider, downloads, *compute, Clock::system()};
        try {
            const auto transcription = engine.transcribe(minute(format), u"en"_qs);
            ADD_FAILURE() << "a transcription of " << transcription.segments.size() << " segments came back";
        } catch (const SpeechAudioFileError& error) {
            EXPECT_EQ(error.message(), changedMessage);
        }
    }
}

} // namespace
} // namespace qm
