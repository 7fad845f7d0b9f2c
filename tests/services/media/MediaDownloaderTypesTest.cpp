// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DownloadError.h"
#include "services/media/MediaExtensions.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(MediaExtensions, HoldTheAudioAndVideoSetsInLowerCaseWithoutOverlap)
{
    EXPECT_EQ(audioFileExtensions().size(), 36);
    EXPECT_EQ(videoFileExtensions().size(), 32);
    // 36 + 32 = 68 holds only while the two sets share nothing. An extension added to both would
    // make this count fall short of the sum.
    EXPECT_EQ(MediaDownloader::mediaExtensions().size(), 68);
    EXPECT_TRUE((audioFileExtensions() & videoFileExtensions()).isEmpty());
    for (const QString& extension : MediaDownloader::mediaExtensions())
        EXPECT_EQ(extension, extension.toLower());
    EXPECT_TRUE(MediaDownloader::mediaExtensions().contains(QStringLiteral("mp3")));
    // The set itself compares case, so a caller must lower the extension before looking it up.
    EXPECT_FALSE(MediaDownloader::mediaExtensions().contains(QStringLiteral("MP3")));
    const QStringList& sorted = MediaDownloader::sortedMediaExtensions();
    EXPECT_EQ(sorted.size(), 68);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    // Digits sort before letters, which puts this one ahead of "mp3" and the like.
    EXPECT_EQ(sorted.first(), QStringLiteral("3g2"));
}

TEST(MediaExtensions, TheMediaTestReadsTheExtensionInAnyCase)
{
    EXPECT_TRUE(hasMediaExtension(QStringLiteral("/a/Clip.MP4")));
    EXPECT_TRUE(hasMediaExtension(QStringLiteral("song.MKA")));
    EXPECT_FALSE(hasMediaExtension(QStringLiteral("notes.txt")));
    // A bare name without a dot has no extension, and a dot in a folder's name does not count for
    // the file inside it.
    EXPECT_FALSE(hasMediaExtension(QStringLiteral("/a/mp3")));
    EXPECT_FALSE(hasMediaExtension(QStringLiteral("/a.mp3/file")));
}

TEST(DownloadError, CancelledReadsBackUntranslatedInEveryLanguage)
{
    for (const char* language : {"en", "ru", "es"}) {
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QLatin1String(language)));
        const MediaDownloader::DownloadError error = MediaDownloader::DownloadError::cancelled();
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Cancelled")) << language;
        EXPECT_TRUE(error.isCancelled());
    }
    // Only the untranslated word marks a cancellation. If cancelled() followed the interface
    // language, isCancelled() would stop recognising it, as with this Russian word.
    EXPECT_FALSE(MediaDownloader::DownloadError(QStringLiteral("Отменено")).isCancelled());
    EXPECT_STREQ(MediaDownloader::DownloadError(QStringLiteral("Ошибка")).what(), "Ошибка");
}

} // namespace
} // namespace qm
