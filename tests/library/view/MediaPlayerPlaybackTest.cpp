// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/MediaPlayerPlayback.h"
#include "support/EventLoop.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A mono 16-bit PCM WAVE file of `seconds` of silence at 16 kHz.
void writeSilence(const QString& path, int seconds)
{
    constexpr quint32 rate = 16000;
    const quint32 bytes = rate * 2 * quint32(seconds);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    file.write(QByteArray(int(bytes), '\0'));
}

TEST(MediaPlayerPlaybackTest, AFileBecomesAvailableWithItsLengthAndAMissingOneNever)
{
    QTemporaryDir folder;
    const QString clip = folder.filePath(QStringLiteral("clip.wav"));
    writeSilence(clip, 2);

    MediaPlayerPlayback playback;
    EXPECT_FALSE(playback.available());
    // A listener hears of the file becoming available: it reads the player
    // only when told (the subtitle editor's ▶ buttons).
    bool toldAvailable = false;
    QObject::connect(&playback, &TranscriptPlayback::changed, &playback,
                     [&] { toldAvailable = toldAvailable || playback.available(); });
    playback.load(clip);
    ASSERT_TRUE(QM_PUMP_UNTIL(toldAvailable));
    ASSERT_TRUE(playback.available());
    EXPECT_NEAR(playback.duration(), 2.0, 0.05);
    EXPECT_FALSE(playback.isPlaying());
    playback.seek(1.5);
    EXPECT_TRUE(QM_PUMP_UNTIL(std::abs(playback.currentTime() - 1.5) < 0.05));

    // Unloading, or a file that is not there, leaves nothing to play.
    playback.load(QString());
    EXPECT_TRUE(QM_PUMP_UNTIL(!playback.available()));
    QSignalSpy answered(&playback, &TranscriptPlayback::changed);
    playback.load(folder.filePath(QStringLiteral("missing.wav")));
    // The media back end gives its verdict on the file later, on the main thread.
    const int asked = answered.count();
    ASSERT_TRUE(QM_PUMP_UNTIL(answered.count() > asked));
    EXPECT_FALSE(playback.available());
    playback.play();
    EXPECT_FALSE(playback.isPlaying());
}

} // namespace
} // namespace qm
