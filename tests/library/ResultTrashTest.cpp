// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/FileError.h"
#include "library/ResultTrash.h"
#include "library/internal/OrphanedTrashInfo.h"
#include "support/OrphanedTemporaryFiles.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <utility>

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
    // Each of the files at its place, or in the Trash once, where its info
    // file names its place (an entry of its own) or its folder (a batch's entry).
    void expectEachFileOnceInPlaceOrRecoverable(const QStringList& paths) const
    {
        for (const QString& path : paths) {
            const QFileInfo file(path);
            int found = file.exists() ? 1 : 0;
            for (const QString& entry : trashEntries("/files")) {
                const QByteArray info = read(trash + "/info/" + entry + ".trashinfo");
                const QString inEntry = trash + "/files/" + entry + "/" + file.fileName();
                if (QFileInfo(trash + "/files/" + entry).isDir() && QFileInfo::exists(inEntry)
                    && info.contains("\nPath=" + QUrl::toPercentEncoding(file.path(), "/") + "\n"))
                    ++found;
                else if (entry == file.fileName() && info.contains("\nPath=" + QUrl::toPercentEncoding(path, "/") + "\n"))
                    ++found;
            }
            EXPECT_EQ(found, 1) << path.toStdString();
        }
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

// What a kill between a move's two steps leaves: an info file of the
// library's own whose file is not there, or one not written yet. Only those
// go; an entry whose file is there, another program's entry, an empty info
// of this run and what is no info file stay.
TEST_F(ResultTrashTest, TheStartRemovesTheLibrarysInfoFilesWithoutTheirFileOnly)
{
    const QString infos = trash + "/info";
    const QString files = trash + "/files";
    ASSERT_TRUE(QDir().mkpath(infos) && QDir().mkpath(files));
    const auto info = [&](const QString& name, const QString& original) {
        QFile file(infos + "/" + name + ".trashinfo");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Trash Info]\nPath=" + QUrl::toPercentEncoding(original, "/") + "\nDeletionDate=2026-01-01T00:00:00\n");
    };
    info("a.json", results + "/a.json");                // its move was killed: goes
    info("results", results);                           // a set's, killed before its first file: goes
    info("caf\u00e9 2.json", results + "/caf\u00e9.json"); // goes
    info("b.json", results + "/b.json");                // its file is there: stays
    QFile(make("b.json")).rename(files + "/b.json");
    info("other.txt", home + "/elsewhere/other.txt");   // another program's: stays
    info("resultsmore.txt", results + "more/x.txt");    // only alike: stays
    ASSERT_TRUE(QFile::link(infos + "/b.json.trashinfo", infos + "/link.json.trashinfo")); // stays
    // Killed before its info was written: an empty one goes once older than the start.
    for (const char* empty : {"c.json.trashinfo", "d.json.trashinfo"}) {
        QFile file(infos + "/" + empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    test::dateBack(infos + "/c.json.trashinfo");

    EXPECT_EQ(library::removeOrphanedTrashInfo(trash, {results + "/", home + "/missing"}, fileStampNow() - std::chrono::seconds(30)), 4);
    EXPECT_EQ(trashEntries("/info"),
              (QStringList{"b.json.trashinfo", "d.json.trashinfo", "link.json.trashinfo", "other.txt.trashinfo",
                  "resultsmore.txt.trashinfo"}));
    EXPECT_EQ(trashEntries("/files"), QStringList{"b.json"});
}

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

// Paths the caller looked at already go straight to the move: one whose file
// has gone since is skipped as a missing one would be, and any other failure
// still puts back the moves made and is thrown.
TEST_F(ResultTrashTest, ExaminedPathsSkipAFileGoneSinceAndRollBackOtherFailures)
{
    const QString a = make("a", "A");
    const QString gone = results + QStringLiteral("/gone");
    const QString b = make("b", "B");
    QStringList tried;
    const auto recording = [&](const QString& path) {
        tried.append(path);
        return ResultTrash::trashItem(path);
    };
    const auto moves = ResultTrash::moveToTrash({a, gone, b}, recording, FileIdentity::systemFileStat,
        ResultTrash::Identities::afterEachMove, ResultTrash::Examined::byCaller);
    EXPECT_EQ(tried, (QStringList{a, gone, b})) << "no look of its own before a move";
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].original, a);
    EXPECT_EQ(moves[1].original, b);
    ResultTrash::restore(moves);

    int calls = 0;
    const auto failingSecond = [&](const QString& path) {
        if (++calls == 2)
            throw FileError(FileError::Kind::fileWriteUnknown);
        return ResultTrash::trashItem(path);
    };
    EXPECT_EQ(failureKind([&] {
        ResultTrash::moveToTrash({a, b}, failingSecond, FileIdentity::systemFileStat,
            ResultTrash::Identities::afterEachMove, ResultTrash::Examined::byCaller);
    }),
        FileError::Kind::fileWriteUnknown);
    EXPECT_EQ(read(a), "A");
    EXPECT_EQ(read(b), "B");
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

// A removal of many files of one folder moves them into one Trash entry named
// after the folder, whose one info file names the folder; the few files of
// another folder take entries of their own. Restoring puts every file back
// and removes the emptied entry with its info.
TEST_F(ResultTrashTest, ABatchMovesTheFilesOfAFolderAsOneEntryAndRestoresThemEach)
{
    QStringList paths;
    for (int i = 0; i < ResultTrash::Batch::setSize + 4; ++i)
        paths.append(make(QStringLiteral("many/%1.json").arg(i), QByteArray::number(i)));
    const QStringList few = {make("few/a.txt", "a"), make("few/b.txt", "b")};
    QStringList events;
    ResultTrash::Batch::Calls calls = ResultTrash::Batch::systemCalls();
    calls.rename = [&, rename = calls.rename](int from, const QString& a, int to, const QString& b) {
        events.append(QStringLiteral("rename"));
        return rename(from, a, to, b);
    };
    std::mutex eventsMutex; // the flushes at the end are made at once
    calls.sync = [&, sync = calls.sync](int descriptor) {
        {
            const std::lock_guard lock(eventsMutex);
            events.append(QStringLiteral("sync"));
        }
        return sync(descriptor);
    };
    std::vector<ResultTrash::Move> moves;
    {
        ResultTrash::Batch batch(few + paths, trash, calls);
        moves = ResultTrash::moveToTrash(few + paths, batch.operation(), FileIdentity::systemFileStat,
            ResultTrash::Identities::byCaller);
        const int renamesBefore = int(events.count(QStringLiteral("rename")));
        batch.finish();
        EXPECT_EQ(events.count(QStringLiteral("rename")), renamesBefore);
        EXPECT_GE(events.size() - events.lastIndexOf(QStringLiteral("rename")) - 1, 4)
            << "the flush covers the folder left, the entry and both Trash folders";
    }
    ASSERT_EQ(moves.size(), std::size_t(few.size() + paths.size()));
    EXPECT_EQ(events.first(), QStringLiteral("sync")) << "the entry's info is on the disk before a file moves into it";
    EXPECT_EQ(events.count(QStringLiteral("rename")), paths.size()) << "the few go through trashItem";

    EXPECT_EQ(trashEntries("/files"), (QStringList{"a.txt", "b.txt", "many"}));
    EXPECT_EQ(trashEntries("/info"), (QStringList{"a.txt.trashinfo", "b.txt.trashinfo", "many.trashinfo"}));
    EXPECT_TRUE(read(trash + "/info/many.trashinfo").contains("\nPath=" + QUrl::toPercentEncoding(results + "/many", "/") + "\n"));
    EXPECT_EQ(QDir(trash + "/files/many").entryList(QDir::Files).size(), paths.size());
    EXPECT_EQ(moves[2].trashed, trash + "/files/many/0.json");
    EXPECT_EQ(read(moves[2].trashed), "0");
    EXPECT_FALSE(moves[2].identity.has_value()) << "read by the caller";
    ResultTrash::readIdentities(moves);
    for (const ResultTrash::Move& move : moves)
        EXPECT_EQ(move.identity, FileIdentity::of(move.trashed)) << move.trashed.toStdString();

    // By hand first, then the rest: each one comes back, and the emptied entry goes.
    ASSERT_EQ(std::rename(QFile::encodeName(moves[3].trashed), QFile::encodeName(moves[3].original)), 0);
    ResultTrash::restore(moves);
    for (int i = 0; i < paths.size(); ++i)
        EXPECT_EQ(read(paths[i]), QByteArray::number(i));
    EXPECT_EQ(read(few[1]), "b");
    EXPECT_TRUE(trashEntries("/files").isEmpty());
    EXPECT_TRUE(trashEntries("/info").isEmpty());
}

// The sets of several folders are opened together at the first move: every
// set's info is on the disk before any file moves, each folder's files go
// into its own entry, and a failed flush of any info leaves no info behind
// and every file in its place.
TEST_F(ResultTrashTest, ABatchOfSeveralFoldersFlushesEverySetsInfoBeforeTheFirstMove)
{
    for (const int failingSync : {0, 2}) {
        SCOPED_TRACE(failingSync);
        QStringList paths;
        for (const char* folder : {"one", "two", "three"}) {
            for (int i = 0; i < ResultTrash::Batch::setSize; ++i)
                paths.append(make(QStringLiteral("%1/%2.json").arg(QLatin1String(folder)).arg(i), folder));
        }
        std::mutex eventsMutex;
        QStringList events;
        ResultTrash::Batch::Calls calls = ResultTrash::Batch::systemCalls();
        calls.rename = [&, rename = calls.rename](int from, const QString& a, int to, const QString& b) {
            const std::lock_guard lock(eventsMutex);
            events.append(QStringLiteral("rename"));
            return rename(from, a, to, b);
        };
        std::atomic<int> syncs{0};
        calls.sync = [&, sync = calls.sync](int descriptor) {
            {
                const std::lock_guard lock(eventsMutex);
                events.append(QStringLiteral("sync"));
            }
            return ++syncs == failingSync ? EIO : sync(descriptor);
        };
        std::vector<ResultTrash::Move> moves;
        {
            ResultTrash::Batch batch(paths, trash, calls);
            if (failingSync != 0) {
                EXPECT_EQ(failureKind([&] { ResultTrash::moveToTrash(paths, batch.operation()); }),
                    FileError::Kind::fileWriteUnknown);
            } else {
                moves = ResultTrash::moveToTrash(paths, batch.operation(), FileIdentity::systemFileStat,
                    ResultTrash::Identities::byCaller);
                batch.finish();
            }
        }
        if (failingSync != 0) {
            EXPECT_FALSE(events.contains(QStringLiteral("rename")));
            for (const QString& path : paths)
                EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
            EXPECT_TRUE(trashEntries("/files").isEmpty());
            EXPECT_TRUE(trashEntries("/info").isEmpty());
            continue;
        }
        EXPECT_EQ(events.indexOf(QStringLiteral("rename")), 3) << "the three sets' infos are flushed first";
        EXPECT_EQ(trashEntries("/files"), (QStringList{"one", "three", "two"}));
        EXPECT_EQ(trashEntries("/info"), (QStringList{"one.trashinfo", "three.trashinfo", "two.trashinfo"}));
        EXPECT_EQ(QDir(trash + "/files/two").entryList(QDir::Files).size(), ResultTrash::Batch::setSize);
        ResultTrash::readIdentities(moves);
        ResultTrash::restore(moves);
        for (const QString& path : paths)
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_TRUE(trashEntries("/info").isEmpty());
    }
}

// A path given twice counts once toward its folder's set, and is moved once;
// a set that a rollback emptied (and so removed) is opened again for the
// next file, under the same name.
TEST_F(ResultTrashTest, ABatchCountsARepeatedPathOnceAndReopensASetARollbackEmptied)
{
    QStringList few;
    for (int i = 0; i < ResultTrash::Batch::setSize - 1; ++i)
        few.append(make(QStringLiteral("few/%1.json").arg(i)));
    QStringList many;
    for (int i = 0; i < ResultTrash::Batch::setSize + 1; ++i)
        many.append(make(QStringLiteral("many/%1.json").arg(i), QByteArray::number(i)));
    ResultTrash::Batch batch(few + few + many + QStringList{results + QStringLiteral("/many/./../many/0.json")}, trash);
    const auto fewMoves = ResultTrash::moveToTrash(few + few, batch.operation());
    EXPECT_EQ(fewMoves.size(), std::size_t(few.size()));
    EXPECT_FALSE(QFileInfo::exists(trash + "/files/few")) << "too few for a set, however often given";

    const auto first = ResultTrash::moveToTrash({many.first()}, batch.operation());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front().trashed, trash + "/files/many/0.json");
    ResultTrash::restore(first);
    ASSERT_FALSE(QFileInfo::exists(trash + "/files/many")) << "the emptied set goes with its info";
    const auto moves = ResultTrash::moveToTrash(many, batch.operation());
    ASSERT_EQ(moves.size(), std::size_t(many.size()));
    for (const ResultTrash::Move& move : moves)
        EXPECT_EQ(QFileInfo(move.trashed).path(), trash + "/files/many") << move.trashed.toStdString();
    batch.finish();
    EXPECT_EQ(trashEntries("/info").filter(QStringLiteral("many")), QStringList{"many.trashinfo"});
    ResultTrash::restore(moves);
    ResultTrash::restore(fewMoves);
    for (int i = 0; i < many.size(); ++i)
        EXPECT_EQ(read(many[i]), QByteArray::number(i));
    EXPECT_TRUE(trashEntries("/files").isEmpty());
}

// A failure at any step of a batch, or a crash there: at the moment it
// fails, every file is in its folder or in a Trash entry whose info says
// where it came from; once the failure is handled, every file is back and the
// Trash holds nothing of the batch.
TEST_F(ResultTrashTest, ABatchFailingAnywhereLosesNothing)
{
    constexpr int count = ResultTrash::Batch::setSize + 4;
    const struct {
        const char* name;
        int failingRename; // 0: none
        int failingSync;
    } cases[] = {
        {"the first rename", 1, 0},
        {"a rename partway", 6, 0},
        {"the last rename", count, 0},
        {"the flush of the entry's info", 0, 1},
    };
    for (const auto& failure : cases) {
        SCOPED_TRACE(failure.name);
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths.append(make(QStringLiteral("many/%1.json").arg(i), QByteArray::number(i)));
        const QString loose = make("loose.txt", "loose");
        const QStringList all = QStringList{loose} + paths;
        int renames = 0;
        std::atomic<int> syncs{0};
        ResultTrash::Batch::Calls calls = ResultTrash::Batch::systemCalls();
        calls.rename = [&, rename = calls.rename](int from, const QString& a, int to, const QString& b) {
            if (++renames == failure.failingRename) {
                expectEachFileOnceInPlaceOrRecoverable(all); // what a crash here leaves
                return EIO;
            }
            return rename(from, a, to, b);
        };
        calls.sync = [&, sync = calls.sync](int descriptor) {
            if (++syncs == failure.failingSync) {
                expectEachFileOnceInPlaceOrRecoverable(all);
                return EIO;
            }
            return sync(descriptor);
        };
        {
            ResultTrash::Batch batch(all, trash, calls);
            EXPECT_EQ(failureKind([&] { ResultTrash::moveToTrash(all, batch.operation()); }),
                FileError::Kind::fileWriteUnknown);
        }
        EXPECT_EQ(read(loose), "loose");
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(read(paths[i]), QByteArray::number(i));
        EXPECT_TRUE(trashEntries("/files").isEmpty());
        EXPECT_TRUE(trashEntries("/info").isEmpty());
    }

    // The flush at the end fails: the moves are made, and the caller is told.
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths.append(make(QStringLiteral("many/%1.json").arg(i)));
    ResultTrash::Batch::Calls calls = ResultTrash::Batch::systemCalls();
    std::atomic<bool> infoFlushed{false};
    calls.sync = [&](int) { return infoFlushed.exchange(true) ? EIO : 0; };
    ResultTrash::Batch batch(paths, trash, calls);
    const auto moves = ResultTrash::moveToTrash(paths, batch.operation());
    EXPECT_EQ(failureKind([&] { batch.finish(); }), FileError::Kind::fileWriteUnknown);
    ResultTrash::restore(moves);
    EXPECT_TRUE(trashEntries("/files").isEmpty());
}

// A path that is clean already is taken as it is, without Qt's cleaning; one
// that is not must still come out cleaned, or a move would not match its batch.
TEST_F(ResultTrashTest, StandardizedPathsAreAbsoluteWithoutEmptyDotOrDotDotParts)
{
    for (const char* path : {"/", "/a/b.json", "/a/.hidden", "/a/..x", "/a/...", "/a/b.", "//a", "/a//b", "/a/./b",
             "/a/../b", "/a/b/", "/a/b/.", "/a/b/..", "/.", "/..", "/a/.//b", "relative/x", "./x", "../x", ""}) {
        const QString given = QString::fromLatin1(path);
        EXPECT_EQ(ResultTrash::standardized(given), QDir::cleanPath(QDir::current().absoluteFilePath(given))) << path;
    }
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
