// SPDX-License-Identifier: GPL-3.0-or-later
// A source file a reader can take in at once has at most 600 lines; a longer
// one holds more than one responsibility and is split by them. That holds for
// the views' QML as for the C++, and for the tests, benchmarks and fuzz
// targets as for the product. The files that are still longer are listed
// with their length, which may only fall.
#include "layering/CppSources.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QStringList>

namespace qm::test {
namespace {

constexpr int mostLines = 600;

// The files over the limit today, each with its length: lower an entry when a
// change shortens its file, remove it once the file is within the limit, never
// raise one or add one.
const QMap<QString, int>& stillTooLong()
{
    static const QMap<QString, int> files{
    };
    return files;
}

TEST(FileSize, NoSourceFileGrowsPastItsLimit)
{
    QStringList tooLong;
    QSet<QString> stillLong;
    const QStringList patterns{QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.qml")};
    QStringList unreadable;
    for (const QString& folder : sizedFolders()) {
        unreadable << eachSource(folder, patterns, [&](const QString& path, const QString& text) {
            const int lines = int(text.count(u'\n') + (text.endsWith(u'\n') || text.isEmpty() ? 0 : 1));
            if (lines > mostLines)
                stillLong << path;
            const int limit = stillTooLong().value(path, mostLines);
            if (lines > limit)
                tooLong << QStringLiteral("%1: %2 > %3").arg(path).arg(lines).arg(limit);
        });
    }
    EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u", ").toStdString();
    EXPECT_TRUE(tooLong.isEmpty()) << tooLong.join(u'\n').toStdString();
    // A listed file that came within the limit, or went, leaves the list.
    for (auto it = stillTooLong().cbegin(); it != stillTooLong().cend(); ++it)
        EXPECT_TRUE(stillLong.contains(it.key())) << it.key().toStdString();
}

} // namespace
} // namespace qm::test
