// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/ProductHealthCrashMarker.h"

#include "health/FeedbackTicket.h"
#include "health/ProductHealth.h"
#include "platform/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace qm {
namespace {

QString sha256(const char* text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

class CrashMarkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults.setString(ProductHealth::consentKey(FeedbackChannel::diagnostics),
                           QString::fromLatin1(feedbackConsentRevision));
    }
    QString folder() const { return QDir(root.path()).filePath(QStringLiteral("feedback/crash-markers")); }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(QDir(folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QDateTime at(int minute) const { return QDateTime(QDate(2026, 10, 1), QTime(12, minute), Qt::UTC); }

    QTemporaryDir root;
    InMemoryUserDefaults defaults;
};

TEST_F(CrashMarkerTest, FingerprintsAreTheDigestOfKindAndNumbers)
{
    EXPECT_EQ(ProductHealthCrashMarker::crashFingerprint(CrashMarkerKind::range, {}, {}), sha256("v1|range|0|0"));
    EXPECT_EQ(ProductHealthCrashMarker::crashFingerprint(CrashMarkerKind::operatingSystem, {}, 11),
              sha256("v1|operatingSystem|0|11"));
    EXPECT_EQ(ProductHealthCrashMarker::crashFingerprint(CrashMarkerKind::genericException, 3, 6),
              sha256("v1|genericException|3|6"));
}

TEST_F(CrashMarkerTest, WithoutConsentNothingIsWrittenAndNoFolderMade)
{
    InMemoryUserDefaults none;
    ProductHealthCrashMarker::recordCrashMarker(CrashMarkerKind::range, {}, {}, folder(), none, at(0));
    EXPECT_FALSE(QDir(QDir(root.path()).filePath(QStringLiteral("feedback"))).exists());
}

TEST_F(CrashMarkerTest, TheTwentyNewestStayAndModesArePrivate)
{
    QDir().mkpath(folder());
    ::chmod(QFile::encodeName(folder()).constData(), 0755);
    for (int minute = 1; minute <= 20; ++minute)
        ProductHealthCrashMarker::recordCrashMarker(CrashMarkerKind::range, {}, {}, folder(), defaults, at(minute));
    EXPECT_EQ(modeOf(folder()), 0700u);
    ProductHealthCrashMarker::recordCrashMarker(CrashMarkerKind::range, {}, {}, folder(), defaults, at(0));
    auto markers = ProductHealthCrashMarker::loadCrashMarkers(folder());
    ASSERT_EQ(markers.size(), 20);
    EXPECT_EQ(markers.first().first.occurredAt, at(1)); // the oldest went
    ProductHealthCrashMarker::recordCrashMarker(CrashMarkerKind::range, {}, {}, folder(), defaults, at(30));
    markers = ProductHealthCrashMarker::loadCrashMarkers(folder());
    ASSERT_EQ(markers.size(), 20);
    EXPECT_EQ(markers.first().first.occurredAt, at(2));
    EXPECT_EQ(markers.last().first.occurredAt, at(30));
    for (const auto& [marker, path] : markers) {
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_TRUE(path.endsWith(marker.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json")));
    }
}

TEST_F(CrashMarkerTest, OnlyWellFormedMarkerFilesAreRead)
{
    ProductHealthCrashMarker::recordCrashMarker(CrashMarkerKind::range, {}, {}, folder(), defaults, at(0));
    QFile written(ProductHealthCrashMarker::loadCrashMarkers(folder()).first().second);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray valid = written.readAll();
    ASSERT_FALSE(valid.isEmpty());
    QByteArray padded = valid;
    padded.insert(padded.indexOf('{') + 1, QByteArray(2048 - valid.size(), ' '));
    ASSERT_EQ(padded.size(), 2048);
    writeFile(QStringLiteral("padded.json"), padded);
    writeFile(QStringLiteral("upper.JSON"), valid);
    writeFile(QStringLiteral(".hidden.json"), valid);
    QByteArray upperDigits = valid;
    const qsizetype start = upperDigits.indexOf("\"fingerprint\"");
    const qsizetype digits = upperDigits.indexOf('"', upperDigits.indexOf(':', start) + 1) + 1;
    upperDigits.replace(digits, 64, upperDigits.mid(digits, 64).toUpper());
    writeFile(QStringLiteral("digits.json"), upperDigits);
    writeFile(QStringLiteral("broken.json"), "{");
    EXPECT_EQ(ProductHealthCrashMarker::loadCrashMarkers(folder()).size(), 1);
    EXPECT_TRUE(ProductHealthCrashMarker::loadCrashMarkers(QDir(root.path()).filePath(QStringLiteral("missing"))).isEmpty());
}

TEST_F(CrashMarkerTest, RemovingALinkedFolderLeavesWhatItPointsTo)
{
    const QString target = QDir(root.path()).filePath(QStringLiteral("kept"));
    QDir().mkpath(target);
    QFile file(QDir(target).filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QDir().mkpath(QDir(root.path()).filePath(QStringLiteral("feedback")));
    ASSERT_TRUE(QFile::link(target, folder()));
    ProductHealthCrashMarker::removeCrashMarkers(folder());
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(QFile::exists(QDir(target).filePath(QStringLiteral("note.txt"))));
}

} // namespace
} // namespace qm
