// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileUserDefaults.h"

#include "base/Json.h"
#include "support/OrdinaryUser.h"
#include "support/OrphanedTemporaryFiles.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace qm;

namespace {

// The prefs folder is not made here, so a test can start without it and see the store create it.
QString storePath()
{
    return test::TemporaryHome::current().path() + QStringLiteral("/prefs/defaults.json");
}

// A file that is missing or cannot be opened reads as empty. Comparisons with expected content
// that is not empty therefore also prove that the file is there.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders and replaces earlier content; the bytes are on disk once the local
// file object closes on return. A failed assertion leaves only this helper, and the calling test
// goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(FileUserDefaultsTest, ValuesSurviveANewStoreOnTheSameFile)
{
    {
        // The inner scope ends the first store before the second one reads. Nothing calls flush
        // here, so the values reach the file through the destructor.
        FileUserDefaults defaults(storePath());
        defaults.setString(QStringLiteral("ui.language"), QStringLiteral("ru"));
        // This is 2^53 + 1, the first whole number a double cannot hold: passed through one it
        // would come back as 9007199254740992. The check after reopening thus proves that integers
        // are kept as integers.
        defaults.setInteger(QStringLiteral("bytes"), 9'007'199'254'740'993LL);
        defaults.setBoolean(QStringLiteral("onboarding.done"), true);
        defaults.setNumber(QStringLiteral("speed"), 1.25);
        defaults.setValue(QStringLiteral("list"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")});
        defaults.setValue(QStringLiteral("map"), QJsonObject{{QStringLiteral("x"), 1}});
        // Set and removed again before the store closes, so the reopened store must not find it.
        defaults.setString(QStringLiteral("gone"), QStringLiteral("soon"));
        defaults.remove(QStringLiteral("gone"));
    }
    FileUserDefaults reopened(storePath());
    EXPECT_EQ(reopened.string(QStringLiteral("ui.language")), QStringLiteral("ru"));
    EXPECT_EQ(reopened.integer(QStringLiteral("bytes")), 9'007'199'254'740'993LL);
    EXPECT_EQ(reopened.boolean(QStringLiteral("onboarding.done")), true);
    EXPECT_EQ(reopened.number(QStringLiteral("speed")), 1.25);
    EXPECT_EQ(reopened.stringList(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(reopened.dictionary(QStringLiteral("map")), (QJsonObject{{QStringLiteral("x"), 1}}));
    EXPECT_FALSE(reopened.contains(QStringLiteral("gone")));
}

TEST(FileUserDefaultsTest, FileIsPrivateSortedJsonWithoutLeftovers)
{
    FileUserDefaults defaults(storePath());
    // Set in reverse order, so the sorted file cannot be a mere result of the order of the calls.
    defaults.setString(QStringLiteral("zeta"), QStringLiteral("z"));
    defaults.setString(QStringLiteral("alpha"), QStringLiteral("a"));
    ASSERT_TRUE(defaults.flush());

    const QByteArray content = readAll(storePath());
    EXPECT_LT(content.indexOf("\"alpha\""), content.indexOf("\"zeta\""));
    EXPECT_EQ(json::parseObject(content).value(QStringLiteral("zeta")).toString(), QStringLiteral("z"));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(storePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Only the store itself is left in its folder: no temporary files.
    EXPECT_EQ(QDir(QFileInfo(storePath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("defaults.json")});
}

TEST(FileUserDefaultsTest, DamagedFileStartsEmptyAndIsKeptAside)
{
    struct Case {
        const char* label;
        QByteArray content;
    };
    // One text that breaks off inside a key, one that is valid JSON but no object, and one that is
    // no text at all. The last needs its length given, as it begins with a zero byte that would
    // otherwise end it; the 12 bytes are the 11 written ones and the literal's terminator.
    const std::vector<Case> cases = {
        {"truncated", "{\"ui.language\": \"ru\", \"onb"},
        {"not an object", "[1, 2, 3]"},
        {"binary", QByteArray("\x00\xff\xfe garbage", 12)},
    };
    for (const Case& c : cases) {
        // Removes the copy of the case before, so the check below can only see one made for this
        // case.
        QFile::remove(storePath() + QStringLiteral(".corrupt"));
        writeFile(storePath(), c.content);

        FileUserDefaults defaults(storePath());
        EXPECT_TRUE(defaults.keys().isEmpty()) << c.label;
        // Nothing is overwritten before the first change.
        EXPECT_EQ(readAll(storePath()), c.content) << c.label;
        EXPECT_EQ(readAll(storePath() + QStringLiteral(".corrupt")), c.content) << c.label;

        // The first change replaces the damaged file, and the copy set aside must outlive that
        // write: from here on it is the only place where the old bytes remain.
        defaults.setString(QStringLiteral("ui.language"), QStringLiteral("es"));
        ASSERT_TRUE(defaults.flush());
        EXPECT_EQ(FileUserDefaults(storePath()).string(QStringLiteral("ui.language")), QStringLiteral("es")) << c.label;
        EXPECT_EQ(readAll(storePath() + QStringLiteral(".corrupt")), c.content) << c.label;
    }
}

TEST(FileUserDefaultsTest, OversizedFileIsNeitherReadNorWrittenOver)
{
    // Valid JSON padded past the limit: read whole, it would give a value.
    const QByteArray mine = "{\"ui.language\": \"ru\"}";
    // The padding brings the file to exactly one byte over the limit: the text's size plus (limit
    // - size + 1) is limit + 1. Trailing spaces are legal in JSON, so size is the only reason to
    // refuse it.
    const QByteArray padded = mine + QByteArray(qsizetype(UserDefaultsFile::maximumFileBytes) - mine.size() + 1, ' ');
    writeFile(storePath(), padded);
    QString reported;
    {
        // The string that receives the report is declared outside this scope, so it is still alive
        // when the store is destroyed.
        FileUserDefaults defaults(storePath(), [&](const QString& message) { reported = message; });
        EXPECT_TRUE(defaults.keys().isEmpty());
        EXPECT_TRUE(defaults.sessionOnlyReason().contains(QStringLiteral("is larger than")))
            << defaults.sessionOnlyReason().toStdString();
        defaults.setString(QStringLiteral("ui.language"), QStringLiteral("es"));
        // True although nothing is written: once the store keeps changes for the session only, no
        // write is outstanding that could fail.
        EXPECT_TRUE(defaults.flush());
        EXPECT_EQ(defaults.string(QStringLiteral("ui.language")), QStringLiteral("es")) << "kept for the session";
    }
    EXPECT_EQ(reported.isEmpty(), false);
    // Read after the store is gone, so this covers the destructor as well as the explicit flush.
    EXPECT_EQ(readAll(storePath()), padded) << "the user's file is left as it was";
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral(".corrupt")));
}

TEST(FileUserDefaultsTest, MissingFileStartsEmptyAndCreatesItsFolder)
{
    FileUserDefaults defaults(storePath());
    EXPECT_TRUE(defaults.keys().isEmpty());
    // Creating a store leaves the disk alone; the folder and the file appear with the first change
    // that is written.
    EXPECT_FALSE(QFileInfo::exists(storePath()));
    EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral(".corrupt")));
    defaults.setBoolean(QStringLiteral("x"), true);
    ASSERT_TRUE(defaults.flush());
    EXPECT_TRUE(QFileInfo::exists(storePath()));
    // The folder holds the user's settings: only the user may enter it.
    EXPECT_EQ(QFileInfo(QFileInfo(storePath()).path()).permissions() & 0x0777,
              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

using test::asOrdinaryUser;

// Does not follow links and keeps all permission bits. The structure starts zeroed, so a path that
// cannot be looked up gives 0, the same as a file without any permissions.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// A damaged file that held one of the secrets earlier versions kept in the
// clear: its copy keeps everything but the secret values (found by text, as
// the file cannot be parsed), and a copy an earlier version kept whole is
// emptied of them at the next start, even when the settings file is sound.
TEST(FileUserDefaultsTest, DamagedCopiesNeverKeepTheLegacySecrets)
{
    struct Case {
        const char* label;
        QByteArray damaged;
        QByteArray kept;
    };
    // The expected copies show the rule: a quoted value is emptied up to its closing quote, and an
    // escaped quote does not count as one. Where the text ends inside the value, only the opening
    // quote stays. A value without quotes has no clear end, so the rest of its line goes, which in
    // that case takes the harmless x with it.
    const std::vector<Case> cases = {
        {"truncated after both",
         "{\n  \"deepsearch.apiKey\": \"ds-SECRET\",\n  \"ui.language\": \"ru\",\n  \"web.braveAPIKey\": \"BSA-SECRET\",\n  \"onb",
         "{\n  \"deepsearch.apiKey\": \"\",\n  \"ui.language\": \"ru\",\n  \"web.braveAPIKey\": \"\",\n  \"onb"},
        {"cut inside the secret", "{\"ui.language\": \"ru\", \"web.braveAPIKey\": \"BSA-SEC",
         "{\"ui.language\": \"ru\", \"web.braveAPIKey\": \""},
        {"escaped quote, one line", "{\"web.braveAPIKey\":\"BSA\\\"SECRET\",\"ui.language\":\"ru\"",
         "{\"web.braveAPIKey\":\"\",\"ui.language\":\"ru\""},
        {"value not quoted", "{\"web.braveAPIKey\": BSA-SECRET, \"x\": 1\n\"ui.language\": \"ru\"",
         "{\"web.braveAPIKey\": \n\"ui.language\": \"ru\""},
        {"no secret", "{\"ui.language\": \"ru\"", "{\"ui.language\": \"ru\""},
    };
    // One name serves both halves of each case: first the copy the store makes itself, then one
    // that was already there.
    const QString copy = storePath() + QStringLiteral(".corrupt");
    for (const Case& c : cases) {
        QFile::remove(copy);
        writeFile(storePath(), c.damaged);
        {
            // Making the store is enough to produce the cleaned copy. No change is made in this
            // scope, so the damaged file must stay byte for byte the same even after the
            // destructor.
            FileUserDefaults defaults(storePath());
            EXPECT_EQ(readAll(copy), c.kept) << c.label;
            EXPECT_EQ(modeOf(copy), 0600u) << c.label;
            EXPECT_EQ(readAll(storePath()), c.damaged) << c.label << ": written over before a change";
        }

        // The copy an earlier version kept whole, beside a sound file.
        writeFile(copy, c.damaged);
        writeFile(storePath(), "{\"ui.language\": \"ru\"}\n");
        // The settings file is sound this time, so the copy is not made anew; the old one has to
        // be found and cleaned for its own sake, and the sound settings must load as usual.
        FileUserDefaults defaults(storePath());
        EXPECT_EQ(defaults.string(QStringLiteral("ui.language")), QStringLiteral("ru")) << c.label;
        EXPECT_EQ(readAll(copy), c.kept) << c.label << ": an earlier copy";
    }
}

TEST(FileUserDefaultsTest, UnreadableFileIsNeverWrittenOver)
{
    const QByteArray mine = "{\"ui.language\": \"ru\"}\n";
    writeFile(storePath(), mine);
    const QString folder = QFileInfo(storePath()).absolutePath();
    // The folder is open to everyone, so only the file's own mode stops a write.
    ::chmod(QFile::encodeName(test::TemporaryHome::current().path()).constData(), 0755);
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    ::chmod(QFile::encodeName(storePath()).constData(), 0);

    // Permission bits do not stop root, who would simply read the file, so the steps run as an
    // ordinary user. The outcome comes back as a number that says which check failed.
    const int result = asOrdinaryUser([] {
        int reports = 0;
        QString reported;
        {
            FileUserDefaults defaults(storePath(), [&](const QString& message) {
                ++reports;
                reported = message;
            });
            // Two changes follow each other, but the final count allows a single report for both.
            defaults.setString(QStringLiteral("ui.language"), QStringLiteral("es"));
            defaults.setBoolean(QStringLiteral("onboarding.done"), true);
            if (!defaults.flush() || defaults.string(QStringLiteral("ui.language")) != u"es")
                return 1;
            if (defaults.sessionOnlyReason() != reported)
                return 2;
        }
        // Checked after the store is destroyed, so a second report from the destructor would be
        // counted too.
        if (!reported.contains(storePath()) || !reported.contains(QStringLiteral("cannot be read")))
            return 3;
        return reports == 1 ? 0 : 4;
    });
    EXPECT_EQ(result, 0) << "1: the session lost a change, 2/3: the reason, 4: not reported exactly once";

    // A new file renamed into place would bring its own mode, so a mode still at 0 shows that the
    // old file was not replaced. The content is compared after the mode is opened up again.
    EXPECT_EQ(modeOf(storePath()), 0u);
    ::chmod(QFile::encodeName(storePath()).constData(), 0600);
    EXPECT_EQ(readAll(storePath()), mine);
    // The folder let everyone create files, so a copy set aside or a forgotten temporary file
    // would have been possible and would show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("defaults.json")});
}

TEST(FileUserDefaultsTest, LinkedFileIsWrittenThroughToItsTarget)
{
    // Dotfile managers keep the file in their own folder and link it into place.
    const QString home = test::TemporaryHome::current().path();
    // The chain runs from the store's path to current.json and from there to this file, so
    // following a single link is not enough to reach it.
    const QString target = home + QStringLiteral("/dotfiles/quillmarsh/defaults.json");
    writeFile(target, "{\"ui.language\": \"ru\"}\n");
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    const QString middle = home + QStringLiteral("/dotfiles/current.json");
    ASSERT_TRUE(QFile::link(target, middle));
    ASSERT_TRUE(QFile::link(middle, storePath())); // two links on the way

    int reports = 0;
    {
        FileUserDefaults defaults(storePath(), [&](const QString&) { ++reports; });
        EXPECT_EQ(defaults.string(QStringLiteral("ui.language")), QStringLiteral("ru"));
        EXPECT_TRUE(defaults.sessionOnlyReason().isEmpty());
        defaults.setString(QStringLiteral("ui.language"), QStringLiteral("es"));
        ASSERT_TRUE(defaults.flush());
    }
    EXPECT_EQ(reports, 0);
    // Renaming a new file onto the store's own path would put a regular file where the link was.
    // Both the link and its first hop must be as before, while the new value sits in the file at
    // the end of the chain.
    EXPECT_TRUE(QFileInfo(storePath()).isSymLink());
    EXPECT_EQ(QFileInfo(storePath()).symLinkTarget(), middle);
    EXPECT_EQ(json::parseObject(readAll(target)).value(QStringLiteral("ui.language")).toString(), u"es");
    // A fresh store has to find the value through the same two links.
    EXPECT_EQ(FileUserDefaults(storePath()).string(QStringLiteral("ui.language")), QStringLiteral("es"));
    // Written beside the target, with nothing left over in either folder.
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("defaults.json")});
    // The link's folder is checked as well as the target's, since a temporary file could have been
    // left beside either.
    EXPECT_EQ(QDir(QFileInfo(storePath()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("defaults.json")});
}

TEST(FileUserDefaultsTest, LinkToAnythingButTheUsersOwnFileKeepsChangesForTheSession)
{
    struct Case {
        const char* label;
        // Run just before its case, so each target is created fresh in the home of this test. The
        // path it returns need not exist.
        std::function<QString(const QString& home)> makeTarget; // returns the link's target
        const char* reason;
    };
    // Each reason is a fragment that the single report must contain. The damaged file differs from
    // the one in the plain case: reached through a link it is neither copied aside nor replaced,
    // and the changes stay in memory.
    const std::vector<Case> cases = {
        {"to nothing", [](const QString& home) { return home + QStringLiteral("/missing.json"); },
         "cannot be followed"},
        {"to a folder",
         [](const QString& home) {
             QDir().mkpath(home + QStringLiteral("/folder.json"));
             return home + QStringLiteral("/folder.json");
         },
         "something other than a regular file"},
        {"to a damaged file",
         [](const QString& home) {
             writeFile(home + QStringLiteral("/damaged.json"), "{\"ui.language\": ");
             return home + QStringLiteral("/damaged.json");
         },
         "cannot be parsed"},
        {"to another user's file",
         [](const QString& home) {
             writeFile(home + QStringLiteral("/theirs.json"), "{}");
             if (::geteuid() == 0)
                 ::chown(QFile::encodeName(home + QStringLiteral("/theirs.json")).constData(), 65534, 65534);
             return home + QStringLiteral("/theirs.json");
         },
         "something other than a regular file of this user"},
    };
    const QString home = test::TemporaryHome::current().path();
    QDir().mkpath(QFileInfo(storePath()).absolutePath());
    for (const Case& c : cases) {
        if (QString::fromLatin1(c.label) == u"to another user's file" && ::geteuid() != 0)
            continue; // only root can give a file to another user
        const QString target = c.makeTarget(home);
        // Empty for the missing file and for the folder, which cannot be read as files; the
        // comparison at the end then expects them to read as empty still.
        const QByteArray before = readAll(target);
        // Removes the link of the previous case and not what it points to. Creating a link fails
        // where the name is already taken.
        QFile::remove(storePath());
        ASSERT_TRUE(QFile::link(target, storePath())) << c.label;

        QStringList reports;
        {
            FileUserDefaults defaults(storePath(), [&](const QString& message) { reports << message; });
            defaults.setString(QStringLiteral("ui.language"), QStringLiteral("es"));
            defaults.setString(QStringLiteral("ui.theme"), QStringLiteral("light"));
            // Succeeds because a session-only store has nothing to write, just as with the
            // oversized file.
            ASSERT_TRUE(defaults.flush()) << c.label;
            EXPECT_EQ(defaults.string(QStringLiteral("ui.language")), QStringLiteral("es")) << c.label;
        }
        // Two changes and a flush give one report. The assertion also guards the reads of the
        // first entry that follow.
        ASSERT_EQ(reports.size(), 1) << c.label;
        EXPECT_TRUE(reports.first().contains(QLatin1String(c.reason))) << c.label << ": " << reports.first().toStdString();
        EXPECT_TRUE(QFileInfo(storePath()).isSymLink()) << c.label;
        EXPECT_EQ(QFileInfo(storePath()).symLinkTarget(), target) << c.label;
        // Together with the link checks this shows that neither end was touched: the link still
        // points to the same place and the target holds the same bytes.
        EXPECT_EQ(readAll(target), before) << c.label;
        // A link's target is never copied aside.
        EXPECT_FALSE(QFileInfo::exists(storePath() + QStringLiteral(".corrupt"))) << c.label;
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral(".corrupt"))) << c.label;
    }
}

// The temporaries of the file's writes and of the copy a damaged file leaves.
TEST(FileUserDefaultsTest, StartingRemovesTemporaryFilesOfAKilledWriteOnly)
{
    writeFile(storePath(), "{\"ui.language\": \"ru\"}\n");
    // The store writes two files in this folder, the settings and the copy of a damaged one, so a
    // killed write can leave a temporary for each.
    const QStringList orphans = test::leftoversOfAKilledWrite(storePath())
        + test::leftoversOfAKilledWrite(storePath() + QStringLiteral(".corrupt"));
    ASSERT_EQ(orphans.size(), 2) << "of the file and of the copy of a damaged one";
    // The lookalikes are on the list of what must remain: a clean-up that went by a loose name
    // pattern would delete files that are not the store's.
    QStringList expected = test::makeLookalikeTemporaries(storePath()) + QStringList{QStringLiteral("defaults.json")};
    // Sorted to match the listing below, which is ordered by name.
    expected.sort();

    // No value is set, so the removal has to happen while the store is being made.
    FileUserDefaults defaults(storePath());
    EXPECT_EQ(defaults.string(QStringLiteral("ui.language")), QStringLiteral("ru"));
    // Hidden and system entries are listed too, or leftovers with a leading dot and special files
    // such as sockets would go unnoticed.
    EXPECT_EQ(QDir(QFileInfo(storePath()).absolutePath())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              expected);
}

TEST(FileUserDefaultsTest, ConcurrentWritersLeaveEveryValueOnDisk)
{
    // Four threads with 25 keys each must leave 100 keys. Each value encodes its writer and index,
    // for example 3024 for writer 3 and index 24, so a value stored under the wrong key is
    // noticed.
    constexpr int writers = 4;
    constexpr int perWriter = 25;
    {
        FileUserDefaults defaults(storePath());
        // Declared after the store and so destroyed before it: each jthread joins in its
        // destructor, so all writers are done while the store still exists, and its own destructor
        // then sees every change.
        std::vector<std::jthread> threads;
        for (int w = 0; w < writers; ++w) {
            // The writer's number is copied, since the loop goes on changing w while the thread
            // runs; the store is shared by reference.
            threads.emplace_back([&defaults, w] {
                for (int i = 0; i < perWriter; ++i)
                    defaults.setInteger(QStringLiteral("w%1.%2").arg(w).arg(i), qint64(w) * 1000 + i);
            });
        }
    }
    FileUserDefaults reopened(storePath());
    // Counted before the values are compared, so lost keys stop the test here instead of giving a
    // long run of mismatches.
    ASSERT_EQ(reopened.keys().size(), writers * perWriter);
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < perWriter; ++i)
            EXPECT_EQ(reopened.integer(QStringLiteral("w%1.%2").arg(w).arg(i)), qint64(w) * 1000 + i);
    }
}

// A write that fails (here the store's folder turned into a file; a full disk
// is the same to the store) is reported, not swallowed: `flush` says the
// changes are not on disk, and a burst of failed writes gives one message.
// Once a write works again, the next failure is news and is reported again.
TEST(FileUserDefaultsTest, FailedWritesAreReportedOncePerRunOfFailures)
{
    const QString folder = QFileInfo(storePath()).absolutePath();
    // Declared before the store, so it outlives it: the destructor may still write and report
    // through the reference.
    QStringList reports;
    FileUserDefaults defaults(storePath(), [&](const QString& message) { reports << message; });
    // Puts a regular file where the store expects its folder. Unlike a removed permission, this
    // makes writes fail for root as well.
    const auto breakFolder = [&] {
        ASSERT_TRUE(QDir(folder).removeRecursively());
        writeFile(folder, "not a folder");
    };
    // The folder comes back empty, so whatever is found in it afterwards was written after the
    // repair.
    const auto mendFolder = [&] {
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().mkpath(folder));
    };

    defaults.setString(QStringLiteral("ui.language"), QStringLiteral("ru"));
    ASSERT_TRUE(defaults.flush());
    breakFolder();
    defaults.setString(QStringLiteral("ui.language"), QStringLiteral("es"));
    EXPECT_FALSE(defaults.flush()) << "a failed write reads as saved";
    // A second failure in the same run: flush must say so again, but the number of reports stays
    // at one.
    defaults.setBoolean(QStringLiteral("onboarding.done"), true);
    EXPECT_FALSE(defaults.flush());
    ASSERT_EQ(reports.size(), 1) << reports.join(u'\n').toStdString();
    EXPECT_TRUE(reports.first().contains(storePath())) << reports.first().toStdString();
    EXPECT_TRUE(reports.first().contains(QStringLiteral("could not be saved"))) << reports.first().toStdString();
    EXPECT_EQ(defaults.string(QStringLiteral("ui.language")), QStringLiteral("es")) << "the session lost the change";

    mendFolder();
    // Only the theme changes here, yet the next check finds the language es, which was set while
    // writes were failing. A write that works therefore carries all values, not just the latest.
    defaults.setString(QStringLiteral("ui.theme"), QStringLiteral("light"));
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(FileUserDefaults(storePath()).string(QStringLiteral("ui.language")), QStringLiteral("es"));
    // The successful write ended the first run of failures, so this one counts as new and brings
    // the reports to two.
    breakFolder();
    defaults.setString(QStringLiteral("ui.theme"), QStringLiteral("dark"));
    EXPECT_FALSE(defaults.flush());
    EXPECT_EQ(reports.size(), 2);
    mendFolder(); // the destructor's flush writes into the home again
}

// A report named after the store was made still learns what went wrong
// before (the application's log is opened after the settings, whose first
// writes may already fail): the session-only reason, or a write failure not
// mended since; once, however often a report is named.
TEST(FileUserDefaultsTest, ALaterReportReceivesWhatNoReportHadYetOnce)
{
    const QString folder = QFileInfo(storePath()).absolutePath();
    // The first round takes the session-only reason and the second a failed write, as both must
    // wait for a report to be named.
    for (const bool sessionOnly : {true, false}) {
        // The path may be a folder or a plain file at this point, so both ways of removing it are
        // tried and their results are not checked.
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        QDir().mkpath(sessionOnly ? storePath() : folder); // session only: a folder where the file should be
        QStringList reports;
        FileUserDefaults defaults(storePath());
        EXPECT_EQ(defaults.sessionOnlyReason().isEmpty(), !sessionOnly);
        if (!sessionOnly) {
            // Broken only after the store was made, so it starts out normal with no session-only
            // reason, and the trouble first shows when it writes.
            QDir(folder).removeRecursively();
            writeFile(folder, "not a folder"); // every write fails from now on
        }
        defaults.setString(QStringLiteral("ui.language"), QStringLiteral("es"));
        EXPECT_EQ(defaults.flush(), sessionOnly) << "only a change kept for the session needs no write";
        // The first call hands over the waiting message and the second finds nothing left, so the
        // list both share ends with one entry.
        defaults.setProblemReport([&](const QString& message) { reports << message; });
        defaults.setProblemReport([&](const QString& message) { reports << message; });
        ASSERT_EQ(reports.size(), 1) << sessionOnly;
        EXPECT_TRUE(reports.first().contains(sessionOnly ? QStringLiteral("is not a regular file")
                                                         : QStringLiteral("could not be saved")))
            << reports.first().toStdString();
        // Leaves a real folder behind before the round ends. The store is destroyed after these
        // lines, so its last write has somewhere to go.
        QFile::remove(folder);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

TEST(FileUserDefaultsTest, StandardStoreLivesInTheConfigurationFolder)
{
    // The path lies below the temporary home, so the writes that follow do not reach the settings
    // of whoever runs the tests.
    EXPECT_EQ(UserDefaults::standardFilePath(),
              test::TemporaryHome::current().path() + QStringLiteral("/.config/Quillmarsh/defaults.json"));
    // The change and the flush go through separate calls, so both must reach the same shared
    // store. A store of its own on the same path then confirms that the value is on disk and not
    // just in memory.
    UserDefaults::standard().setString(QStringLiteral("ui.language"), QStringLiteral("es"));
    ASSERT_TRUE(UserDefaults::standard().flush());
    EXPECT_EQ(FileUserDefaults(UserDefaults::standardFilePath()).string(QStringLiteral("ui.language")),
              QStringLiteral("es"));
}
