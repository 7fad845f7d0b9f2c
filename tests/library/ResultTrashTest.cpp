// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FileError.h"
#include "library/ResultTrash.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm {
namespace {

// Files in a results folder of the test home; the home's XDG data folder holds
// the Trash they go to.
class ResultTrashTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(results)); }

    QString make(const QString& name, const QByteArray& contents = "data")
    {
        const QString path = results + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList trashEntries(const QString& sub) const
    {
        return QDir(trash + sub).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    template <typename Call>
    static FileError::Kind failureKind(Call call)
    {
        try {
            call();
        } catch (const FileError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no FileError";
        return FileError::Kind::fileReadUnknown;
    }

    QString home = test::TemporaryHome::current().path();
    QString results = home + QStringLiteral("/results");
    QString trash = home + QStringLiteral("/.local/share/Trash");
};

TEST_F(ResultTrashTest, MovesEachExistingItemOnceAndRestoresWithoutTrashInfo)
{
    const QString a = make("a.json", "A");
    const QString b = make("folder/b.txt", "B");
    const QString folder = results + QStringLiteral("/folder");
    const auto moves = ResultTrash::moveToTrash(
        {a, results + "/folder/../a.json", folder, results + "/missing.json", results + "/./folder"});
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].original, a);
    EXPECT_EQ(moves[1].original, folder);
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(read(moves[0].trashed), "A");
    EXPECT_EQ(trashEntries("/info").size(), 2);

    ResultTrash::restore(moves);
    EXPECT_EQ(read(a), "A");
    EXPECT_EQ(read(b), "B");
    EXPECT_TRUE(trashEntries("/info").isEmpty());
    EXPECT_TRUE(trashEntries("/files").isEmpty());

    EXPECT_TRUE(ResultTrash::moveToTrash({results + "/none1", results + "/none2"}).empty());
    ResultTrash::restore({});
}

// A name taken in either Trash folder (by another program, or an info file
// left without its item) is never reused: the move takes the next free name,
// replaces nothing and leaves no info file of a name it did not use.
TEST_F(ResultTrashTest, TakenTrashNamesAreSkippedAndNothingThereIsReplaced)
{
    struct Case {
        const char* label;
        QStringList takenFiles;
        QStringList takenInfos;
        const char* expected;
    };
    const Case cases[] = {
        {"an item without info", {"a.json"}, {}, "a 2.json"},
        {"an info without item", {}, {"a.json.trashinfo"}, "a 2.json"},
        {"two names taken in files", {"a.json", "a 2.json"}, {"a 3.json.trashinfo"}, "a 4.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(trash).removeRecursively();
        for (const QString& name : c.takenFiles)
            make(QStringLiteral("../.local/share/Trash/files/") + name, "theirs");
        for (const QString& name : c.takenInfos)
            make(QStringLiteral("../.local/share/Trash/info/") + name, "theirs");
        const QStringList infosBefore = trashEntries("/info");

        const auto moves = ResultTrash::moveToTrash({make("a.json", "ours")});
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(QFileInfo(moves[0].trashed).fileName(), QString::fromUtf8(c.expected));
        EXPECT_EQ(read(moves[0].trashed), "ours");
        for (const QString& name : c.takenFiles)
            EXPECT_EQ(read(trash + QStringLiteral("/files/") + name), "theirs");
        QStringList infosAfter = infosBefore;
        infosAfter.append(QString::fromUtf8(c.expected) + ".trashinfo");
        infosAfter.sort();
        EXPECT_EQ(trashEntries("/info"), infosAfter);
    }
}

TEST_F(ResultTrashTest, SymbolicLinkIsRefusedAfterPuttingBackEarlierMovesAndBrokenLinkIsSkipped)
{
    const QString a = make("a.json", "A");
    const QString target = make("target.txt");
    const QString link = results + QStringLiteral("/link");
    const QString broken = results + QStringLiteral("/broken");
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(QFile::link(results + "/nowhere", broken));

    EXPECT_EQ(failureKind([&] { ResultTrash::moveToTrash({a, broken, link}); }), FileError::Kind::fileWriteNoPermission);
    EXPECT_EQ(read(a), "A");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(trashEntries("/files").isEmpty());
    EXPECT_EQ(ResultTrash::moveToTrash({broken}).size(), 0u);
}

TEST_F(ResultTrashTest, FailedMoveIsRolledBackOrReportedForRecovery)
{
    const QStringList files = {make("1"), make("2"), make("3")};
    int calls = 0;
    const auto failingThird = [&](const QString& path) {
        if (++calls == 3)
            throw FileError(FileError::Kind::fileWriteUnknown);
        return ResultTrash::trashItem(path);
    };
    EXPECT_EQ(failureKind([&] { ResultTrash::moveToTrash(files, failingThird); }), FileError::Kind::fileWriteUnknown);
    for (const QString& file : files)
        EXPECT_EQ(read(file), "data");

    calls = 0;
    const auto blockingRollback = [&](const QString& path) {
        if (++calls == 3) {
            make("1", "new"); // something now stands where the first file was
            throw FileError(FileError::Kind::fileWriteUnknown);
        }
        return ResultTrash::trashItem(path);
    };
    try {
        ResultTrash::moveToTrash(files, blockingRollback);
        FAIL() << "no RecoveryRequired";
    } catch (const ResultTrash::RecoveryRequired& recovery) {
        ASSERT_EQ(recovery.moves().size(), 2u);
        EXPECT_EQ(recovery.moves()[0].original, files[0]);
    }
    EXPECT_EQ(read(files[1]), "data") << "the later move was put back before the conflict";
    EXPECT_EQ(trashEntries("/files").size(), 1);
}

TEST_F(ResultTrashTest, RestoreRecognisesManualPutBackAndFailsWhenTheTrashWasEmptied)
{
    const QString a = make("a", "A");
    const QString b = make("b", "B");
    const auto moves = ResultTrash::moveToTrash({a, b});
    ASSERT_TRUE(moves[0].identity.has_value());
    ASSERT_EQ(std::rename(QFile::encodeName(moves[0].trashed), QFile::encodeName(a)), 0); // put back by hand
    ResultTrash::restore(moves);
    EXPECT_EQ(read(a), "A");
    EXPECT_EQ(read(b), "B");
    ResultTrash::restore(moves); // a second restore counts both as done

    // The same through the modification-time fallback of a file system without birth times.
    const FileStatReader noBirthTime = [](const QString& path) {
        auto stat = FileIdentity::systemFileStat(path);
        if (stat)
            stat->birthTimeNanoseconds.reset();
        return stat;
    };
    const auto fallbackMoves = ResultTrash::moveToTrash({a}, ResultTrash::trashItem, noBirthTime);
    ASSERT_EQ(std::rename(QFile::encodeName(fallbackMoves[0].trashed), QFile::encodeName(a)), 0);
    ResultTrash::restore(fallbackMoves, noBirthTime);

    // Emptied Trash: nothing to put back, and the file at the place is another one.
    const auto emptied = ResultTrash::moveToTrash({a});
    QDir(trash).removeRecursively();
    EXPECT_EQ(failureKind([&] { ResultTrash::restore(emptied); }), FileError::Kind::fileNoSuchFile);
    make("a", "A");
    EXPECT_EQ(failureKind([&] { ResultTrash::restore(emptied); }), FileError::Kind::fileNoSuchFile);
    auto withoutIdentity = ResultTrash::moveToTrash({b});
    withoutIdentity[0].identity.reset();
    QFile::remove(withoutIdentity[0].trashed);
    EXPECT_EQ(failureKind([&] { ResultTrash::restore(withoutIdentity); }), FileError::Kind::fileNoSuchFile);
}

TEST_F(ResultTrashTest, RestoreNeverOverwritesAFileThatTookTheOriginalPlace)
{
    const QString a = make("a", "A");
    const QString b = make("b", "B");
    const auto moves = ResultTrash::moveToTrash({a, b});
    make("a", "new");
    EXPECT_EQ(failureKind([&] { ResultTrash::restore(moves); }), FileError::Kind::fileWriteFileExists);
    EXPECT_EQ(read(a), "new");
    EXPECT_EQ(read(moves[0].trashed), "A");
    EXPECT_EQ(read(b), "B");
}

TEST_F(ResultTrashTest, IdentityFallsBackToModificationTimeAndTellsFilesApart)
{
    const QString a = make("a");
    const QString b = make("b");
    const FileStatReader fixedStat = [](const QString&) {
        return std::optional<FileStat>(FileStat{7, 9, std::nullopt, 1'234'567'891});
    };
    EXPECT_EQ(FileIdentity::of(a, fixedStat), (FileIdentity{7, 9, 1'234'567'891}));
    EXPECT_NE(FileIdentity::of(a), FileIdentity::of(b));
    EXPECT_FALSE(FileIdentity::of(results + "/missing").has_value());
    const auto before = FileIdentity::of(a);
    QFile::rename(a, results + "/renamed");
    EXPECT_EQ(FileIdentity::of(results + "/renamed"), before);
}

} // namespace
} // namespace qm
