// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/MediaContentTypes.h"

#include "services/media/MediaExtensions.h"

#include <gtest/gtest.h>

#include <QMimeDatabase>
#include <QSet>

namespace qm {
namespace {

// Checks the content types and file name patterns offered for choosing media files against the
// extension list they are derived from. The type list is two wildcards followed by the distinct
// MIME types, in the order their first extension appears; the patterns hold each extension in
// lower and upper case.
TEST(MediaContentTypes, StartWithTheGenericTypesAndListEachKnownTypeOnce)
{
    const QStringList types = supportedMediaContentTypes();
    ASSERT_GE(types.size(), 3);
    EXPECT_EQ(types.mid(0, 2), (QStringList{"audio/*", "video/*"}));
    EXPECT_EQ(QSet<QString>(types.begin(), types.end()).size(), types.size());
    EXPECT_TRUE(types.contains(QStringLiteral("audio/mpeg")));
    EXPECT_TRUE(types.contains(QStringLiteral("video/mp4")));
    EXPECT_FALSE(types.contains(QStringLiteral("application/octet-stream")));

    // Each type stands where its first extension (in ascending order) put it.
    const QMimeDatabase database;
    qsizetype position = 1;
    for (const QString& extension : MediaDownloader::sortedMediaExtensions()) {
        const QMimeType type = database.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
        if (type.isDefault())
            continue;
        const qsizetype at = types.indexOf(type.name());
        ASSERT_GE(at, 2) << extension.toStdString();
        if (at > position) {
            EXPECT_EQ(at, position + 1) << extension.toStdString();
            position = at;
        }
    }
    // Nothing may follow the last type reached through an extension.
    EXPECT_EQ(position, types.size() - 1);
}

TEST(MediaContentTypes, OpenPanelPatternsMatchEitherCase)
{
    const QStringList patterns = mediaFileNamePatterns();
    // Two patterns for each of 68 extensions, so a change to the extension list changes this
    // count.
    EXPECT_EQ(patterns.size(), 2 * 68);
    for (const char* pattern : {"*.mp4", "*.MP4", "*.mka", "*.MKA", "*.3gpp", "*.3GPP"})
        EXPECT_TRUE(patterns.contains(QLatin1String(pattern))) << pattern;
    EXPECT_FALSE(patterns.contains(QStringLiteral("*.txt")));
    EXPECT_EQ(mediaFileDialogFilter(),
        QStringLiteral("Audio and video files (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    EXPECT_TRUE(hasMediaExtension(QStringLiteral("Clip.MP4")));
    EXPECT_FALSE(hasMediaExtension(QStringLiteral("notes.txt")));
}

} // namespace
} // namespace qm
