// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"
#include "library/HistoryItemFile.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <limits>

namespace qm {
namespace {

class HistoryItemFileTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp() keeps the test body from running, so no test goes on without its
    // folder.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(directory)); }

    // The creation time carries 250 ms on purpose: files keep whole seconds, so the item read back
    // differs from the one written.
    HistoryItem item() const
    {
        HistoryItem item;
        item.createdAt = QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 250), Qt::UTC);
        item.sourceName = QStringLiteral("a.wav");
        item.model = QStringLiteral("base");
        item.text = QStringLiteral("one two");
        item.segments = {HistorySegment{0, 1.5f, QStringLiteral("one two")}};
        return item;
    }
    // Empty when the file cannot be opened, so two missing files would compare as equal. The test
    // that compares bytes therefore also counts the files in the folder.
    QByteArray fileBytes(const HistoryItem& item) const
    {
        QFile file(historyfile::filePath(directory, item.id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString directory = test::TemporaryHome::current().path() + QStringLiteral("/history");
};

TEST_F(HistoryItemFileTest, WritesSortedPrettyFileNamedByUpperCaseIdThatMatchesAtWholeSeconds)
{
    const HistoryItem written = item();
    historyfile::writeItemFile(directory, written);
    EXPECT_EQ(QDir(directory).entryList(QDir::Files), QStringList{written.id.toString(QUuid::WithoutBraces).toUpper() + ".json"});
    const QByteArray bytes = fileBytes(written);
    EXPECT_TRUE(bytes.contains("\n")) << "pretty-printed";
    // Keys are written in sorted order, so "createdAt" comes before "id".
    EXPECT_LT(bytes.indexOf("\"createdAt\""), bytes.indexOf("\"id\""));
    EXPECT_TRUE(bytes.contains("\"2024-05-01T10:20:30Z\""));

    // The item still has its 250 ms and the file does not, yet they match, because the comparison
    // is made at whole seconds. An exact one would report a freshly written file as different.
    EXPECT_TRUE(historyfile::storedFileMatches(directory, written));
    const HistoryItem read = historyfile::readItemFile(historyfile::filePath(directory, written.id));
    EXPECT_NE(read, written) << "the milliseconds are not kept";
    EXPECT_EQ(read.createdAt, written.createdAt.addMSecs(-250));
}

// The names and paths written digit by digit agree with QUuid's own text in
// upper case for every group and digit, and with QDir's joining.
TEST_F(HistoryItemFileTest, AFileIsNamedByItsIdAsQUuidWritesItInUpperCase)
{
    // The null id shows that zeros are padded to full width, and the id of all f digits that
    // letters are raised to upper case. In the third, the first three groups hold each hex digit
    // once, so a digit written wrongly or out of order shows.
    const QUuid ids[] = {QUuid(), QUuid("{ffffffff-ffff-ffff-ffff-ffffffffffff}"),
        QUuid("{01234567-89ab-cdef-0f1e-2d3c4b5a6978}"), QUuid::createUuid(), QUuid::createUuidV5(QUuid(), QString("x"))};
    for (const QUuid& id : ids) {
        SCOPED_TRACE(id.toString().toStdString());
        const QString name = id.toString(QUuid::WithoutBraces).toUpper() + ".json";
        EXPECT_EQ(historyfile::fileName(id), name);
        // A folder with and without a trailing slash must give the path QDir gives, with no
        // doubled slash.
        for (const QString& folder : {directory, directory + "/", QString("relative/history"), QString()})
            EXPECT_EQ(historyfile::filePath(QDir(folder), id), QDir(folder).filePath(name)) << folder.toStdString();
        EXPECT_EQ(historyfile::filePath(directory, id), directory + "/" + name);
    }
}

TEST_F(HistoryItemFileTest, StoredFileMatchesIsFalseForMissingBrokenOrDifferentFiles)
{
    HistoryItem written = item();
    EXPECT_FALSE(historyfile::storedFileMatches(directory, written));
    historyfile::writeItemFile(directory, written);
    HistoryItem changed = written;
    // 1.25 and 1.5 are both exact as floats, so the difference cannot vanish in rounding. The file
    // still holds 1.5.
    changed.segments[0].end = 1.25f;
    EXPECT_FALSE(historyfile::storedFileMatches(directory, changed));

    QFile file(historyfile::filePath(directory, written.id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{not json");
    file.close();
    // Unreadable JSON counts as no match and does not throw out of the comparison.
    EXPECT_FALSE(historyfile::storedFileMatches(directory, written));

    // A stored file with an extra key and another layout still matches.
    QJsonObject object = written.toJson();
    // The match is made on the item's content and not on the bytes: an unknown key is ignored, and
    // compact output equals pretty output.
    object.insert("extra", true);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(json::write(object, json::WriteOptions{.pretty = false}));
    file.close();
    EXPECT_TRUE(historyfile::storedFileMatches(directory, written));
}

TEST_F(HistoryItemFileTest, AnItemFileLargerThanTheLimitIsRefusedUnread)
{
    const HistoryItem written = item();
    historyfile::writeItemFile(directory, written);
    const QString path = historyfile::filePath(directory, written.id);
    // Grown past the limit without writing it out (the tail reads as zeros).
    ASSERT_TRUE(QFile::resize(path, historyfile::maximumItemFileBytes + 1));
    // The message is checked and not just the type, since a failure to parse the zero bytes at the
    // end could raise the same exception. "larger than" shows that the size was the reason.
    try {
        historyfile::readItemFile(path);
        ADD_FAILURE() << "an oversized item file was read";
    } catch (const json::JsonError& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("larger than"))) << error.what();
    }
    EXPECT_EQ(QFileInfo(path).size(), historyfile::maximumItemFileBytes + 1) << "the file itself is left alone";
}

TEST_F(HistoryItemFileTest, NonFiniteTimeLeavesTheEarlierFileAsItWas)
{
    HistoryItem written = item();
    historyfile::writeItemFile(directory, written);
    const QByteArray before = fileBytes(written);
    // The text changes too, so the bytes would differ if any part of this version reached the
    // file.
    written.text = QStringLiteral("changed");
    // JSON has no form for NaN, so the write has to throw, and it must do so before the earlier
    // file is touched.
    written.segments[0].start = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(historyfile::writeItemFile(directory, written), json::JsonError);
    EXPECT_EQ(fileBytes(written), before);
    // Hidden files are included so that a temporary file left by the failed write would be
    // counted.
    EXPECT_EQ(QDir(directory).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
} // namespace qm
