// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/DownloadedResultReceipt.h"

#include "library/FileError.h"
#include "library/ResultTrash.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A Downloads folder of its own under the test's home, with one saved file.
class DownloadedResultReceiptTest : public ::testing::Test {
protected:
    // Gives each test a Downloads folder with a random name and one saved file, from which the
    // test makes a receipt, changes the file or its path, and asks whether the receipt still
    // verifies. Paths built by adding to the folder's name, such as "-link", lie beside the folder
    // and not in it. TearDown does not reach them, so a test that makes one removes it itself.
    void SetUp() override
    {
        m_downloads = test::TemporaryHome::current().path() + QStringLiteral("/Downloads-")
                      + QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(m_downloads);
        m_saved = write(QStringLiteral("clip.mp4"), "video");
    }
    void TearDown() override { QDir(m_downloads).removeRecursively(); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_downloads + u'/' + name;
        QFile file(path);
        // Append creates a missing file but extends an existing one in place: writing "!" to
        // clip.mp4 turns the 5 bytes "video" into 6 in the same file. EXPECT is used because
        // ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(bytes);
        return path;
    }
    // Another file of the same name, made while the first still exists so that
    // it cannot reuse its number.
    void replaceSaved() const
    {
        const QString other = write(QStringLiteral("other.mp4"), "video");
        // The old file has to go first, since QFile::rename does not overwrite. Name and content
        // end up as before, so what differs is the file itself.
        ASSERT_TRUE(QFile::remove(m_saved));
        ASSERT_TRUE(QFile::rename(other, m_saved));
    }
    static bool passes(const DownloadedResultReceipt& receipt,
                       const DownloadedResultReceipt::IdentityReader& reader = DownloadedResultReceipt::Identity::read)
    {
        try {
            // Only a FileError counts as "does not verify"; anything else thrown would fail the
            // test.
            receipt.verifyCurrentFile(reader);
            return true;
        } catch (const FileError&) {
            return false;
        }
    }

    QString m_downloads;
    QString m_saved;
};

TEST_F(DownloadedResultReceiptTest, AReceiptFailsForEveryFileThatIsNotTheSavedOne)
{
    const std::pair<const char*, std::function<void(const QString&, const QString&)>> changes[] = {
        {"replaced", [this](const QString&, const QString&) { replaceSaved(); }},
        {"edited", [this](const QString&, const QString&) { write(QStringLiteral("clip.mp4"), "!"); }},
        {"symlinked",
         [](const QString& saved, const QString& folder) {
             QFile::rename(saved, folder + QStringLiteral("/real.mp4"));
             QFile::link(folder + QStringLiteral("/real.mp4"), saved);
         }},
        {"moved out",
         [](const QString& saved, const QString& folder) { QFile::rename(saved, folder + QStringLiteral("-moved.mp4")); }},
    };
    for (const auto& [name, change] : changes) {
        // Each change spoils the saved file, so every round starts with a new folder. The receipt
        // is made after that, from the new paths.
        TearDown();
        SetUp();
        const DownloadedResultReceipt receipt = DownloadedResultReceipt::make(m_saved, m_downloads);
        // Verified once before the change, so that the failure afterwards is due to the change and
        // not to a receipt that never held.
        EXPECT_TRUE(passes(receipt)) << name;
        change(m_saved, m_downloads);
        EXPECT_FALSE(passes(receipt)) << name;
        // Left by the "moved out" case beside the folder. In the other cases there is nothing to
        // remove, and the call does nothing.
        QFile::remove(m_downloads + QStringLiteral("-moved.mp4"));
    }
}

TEST_F(DownloadedResultReceiptTest, OnlyAFileDirectlyInDownloadsGetsOneAndLinksToTheFolderAreResolved)
{
    QDir().mkpath(m_downloads + QStringLiteral("/sub"));
    const QString nested = write(QStringLiteral("sub/clip.mp4"), "video");
    // The file is inside Downloads but one level down, which is not enough.
    EXPECT_THROW(DownloadedResultReceipt::make(nested, m_downloads), FileError);

    const QString link = m_downloads + QStringLiteral("-link");
    ASSERT_TRUE(QFile::link(m_downloads, link));
    // The file is named through the link and the folder by its real path. They match only because
    // links are resolved before the two are compared.
    const DownloadedResultReceipt receipt = DownloadedResultReceipt::make(link + QStringLiteral("/clip.mp4"), m_downloads);
    EXPECT_TRUE(passes(receipt));
    QFile::remove(link);
}

TEST_F(DownloadedResultReceiptTest, TheReceiptStillHoldsAfterTrashAndRestore)
{
    const DownloadedResultReceipt receipt = DownloadedResultReceipt::make(m_saved, m_downloads);
    const auto moves = ResultTrash::moveToTrash({m_saved});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_FALSE(passes(receipt)) << "the file is gone";
    ResultTrash::restore(moves);
    // This holds because the same file returns to the same path. A copy with equal bytes would be
    // another file and fail like the replaced one above.
    EXPECT_TRUE(passes(receipt));
}

TEST_F(DownloadedResultReceiptTest, WithoutABirthTimeTheOtherFieldsDecide)
{
    const auto withoutBirthTime = [](const QString& path) {
        DownloadedResultReceipt::Identity identity = DownloadedResultReceipt::Identity::read(path);
        // Imitates a file system that reports no birth time; the other fields are read as usual.
        // The same reader serves for making and for verifying, so both sides lack the time, and
        // that must not count as a difference.
        identity.createdAt.reset();
        return identity;
    };
    const DownloadedResultReceipt receipt = DownloadedResultReceipt::make(m_saved, m_downloads, withoutBirthTime);
    EXPECT_TRUE(passes(receipt, withoutBirthTime));
    replaceSaved();
    EXPECT_FALSE(passes(receipt, withoutBirthTime)) << "a replaced file differs by its number";
}

} // namespace
} // namespace qm
