// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/NativePath.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks that file names, which are plain bytes, survive the way into a QString and back even when
// they are not valid UTF-8. It also checks that file URLs keep their percent-encoded bytes, that
// other URLs give an empty path, and that shownPath writes stray bytes as readable escapes.
TEST(NativePath, EveryNameRoundTripsAndValidUtf8IsWhatQtReads)
{
    const QByteArray names[] = {
        "plain.txt",
        "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x93\x96.txt", // café — 📖
        "caf\xe9-latin1.txt",                          // a Latin-1 byte
        "\x80\xbf lone continuations",
        "\xc0\xaf overlong slash",
        "\xed\xa0\x80 encoded surrogate",
        "cut short \xf0\x9f\x93",
        "\xf4\x90\x80\x80 past U+10FFFF",
        "\xff\xfe",
        "\xf0\x9f\x93\x96\xe9 a pair then a stray byte",
    };
    for (const QByteArray& native : names) {
        SCOPED_TRACE(native.toHex().toStdString());
        const QString path = pathFromNative(native);
        EXPECT_EQ(nativePath(path), native);
        EXPECT_FALSE(path.contains(QChar::ReplacementCharacter));
        // Invalid bytes decode to U+FFFD and do not come back the same, so this picks the valid
        // names, which must match Qt's own conversion.
        if (QString::fromUtf8(native).toUtf8() == native) {
            EXPECT_EQ(path, QFile::decodeName(native));
            EXPECT_EQ(nativePath(path), QFile::encodeName(path));
        }
    }
}

TEST(NativePath, AUrlGivesItsOwnBytesAndAShownNameEscapesThem)
{
    // %E9 is a stray byte, shown as \xE9; %C3%A9 is valid UTF-8 and stays é.
    const QString path = pathOfUrl(QUrl::fromEncoded("file:///tmp/caf%E9%20and%20caf%C3%A9.txt"));
    EXPECT_EQ(nativePath(path), QByteArray("/tmp/caf\xe9 and caf\xc3\xa9.txt"));
    EXPECT_EQ(shownPath(path), QStringLiteral("/tmp/caf\\xE9 and café.txt"));
    EXPECT_EQ(pathOfUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt"))), QStringLiteral("/tmp/a b.txt"));
    EXPECT_TRUE(pathOfUrl(QUrl(QStringLiteral("https://example.org/a.txt"))).isEmpty());
    // A real character outside the first plane is never mistaken for an escape.
    EXPECT_EQ(shownPath(QStringLiteral("📖")), QStringLiteral("📖"));
}

} // namespace
} // namespace qm
