// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppFolders.h"

#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <vector>

using namespace qm;

namespace {

// Checks which of the sibling folders Quillmarsh, Ostrel and Lanterwick a lookup picks for an
// item, that a lookup changes nothing on disk, and how private folders and temporary paths are
// made. The lookup tests run their scenarios over the table in kinds(), so one test body covers
// all the base folders and lookup functions. They work on real files: a round deletes the whole
// base folder, builds its layout with makeEntry() and then asks for a path. The run therefore
// needs a home of its own, since the base folders are erased.
void makeEntry(const QString& path, bool folder)
{
    QDir().mkpath(folder ? path : QFileInfo(path).absolutePath());
    if (!folder) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

// The permission bits of a folder or file, links not followed.
unsigned modeOf(const QString& path)
{
    struct stat status {};
    // A failed lstat gives 0, so a missing folder fails a comparison with 0700 or 0755.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Drops the file type bits: a folder whose st_mode is 040755 gives 0755.
    return unsigned(status.st_mode & 07777);
}

// One lookup, paired with the base folder its answers must lie in.
struct Kind {
    const char* name;
    std::function<QString()> base;
    std::function<QString(const QString&)> lookup;
    // False for logs: an item held by Lanterwick alone is then expected under Quillmarsh, as if
    // nobody held it.
    bool knowsLanterwick;
};

const std::vector<Kind>& kinds()
{
    // The appFolder rows use lambdas to fix its second argument; they must answer as appDataFolder
    // and appDocumentsFolder do.
    static const std::vector<Kind> all = {
        {"data", &StandardFolders::applicationSupport, &appDataFolder, true},
        {"documents", &StandardFolders::documents, &appDocumentsFolder, true},
        {"data through appFolder", &StandardFolders::applicationSupport,
         [](const QString& item) { return appFolder(item, AppFolderBase::ApplicationSupport); }, true},
        {"documents through appFolder", &StandardFolders::documents,
         [](const QString& item) { return appFolder(item, AppFolderBase::Documents); }, true},
        {"logs", &StandardFolders::logs, &appLogsFolder, false},
    };
    return all;
}

} // namespace

TEST(AppFoldersTest, ItemIsFoundWhereItLives)
{
    struct Case {
        const char* item;
        std::vector<const char*> holders; // folders that hold the item
        const char* expected;
        const char* expectedWithoutLanterwick; // for the logs kind
    };
    // Quillmarsh wins over Ostrel and Ostrel over Lanterwick, whatever else holds the item; with
    // no holder the answer is Quillmarsh.
    const std::vector<Case> cases = {
        {"history", {}, "Quillmarsh", "Quillmarsh"},
        {"history", {"Ostrel"}, "Ostrel", "Ostrel"},
        {"history", {"Quillmarsh", "Ostrel"}, "Quillmarsh", "Quillmarsh"},
        {"history", {"Lanterwick"}, "Lanterwick", "Quillmarsh"},
        {"history", {"Ostrel", "Lanterwick"}, "Ostrel", "Ostrel"},
        {"history", {"Quillmarsh", "Lanterwick"}, "Quillmarsh", "Quillmarsh"},
        {"models/v1", {"Lanterwick"}, "Lanterwick", "Quillmarsh"},
        {"sources.json", {"Ostrel"}, "Ostrel", "Ostrel"},
    };
    for (const Kind& kind : kinds()) {
        for (const Case& c : cases) {
            const QString base = kind.base();
            // Without this, Quillmarsh/history from the third row would still be there and win
            // over Lanterwick in the fourth.
            QDir(base).removeRecursively();
            const QString item = QLatin1String(c.item);
            for (const char* holder : c.holders)
                makeEntry(base + u'/' + QLatin1String(holder) + u'/' + item, !item.endsWith(QLatin1String(".json")));
            const char* expected = kind.knowsLanterwick ? c.expected : c.expectedWithoutLanterwick;
            EXPECT_EQ(kind.lookup(item), base + u'/' + QLatin1String(expected))
                << kind.name << " " << c.item << " in " << c.holders.size() << " folders";
        }
    }
}

TEST(AppFoldersTest, DanglingSymlinkCountsAsAbsentAndALiveOneAsPresent)
{
    for (const Kind& kind : kinds()) {
        const QString base = kind.base();
        QDir(base).removeRecursively();
        makeEntry(base + QStringLiteral("/Ostrel/history"), true);
        // QFile::link does not create parent folders, so the link's folder has to exist first.
        QDir().mkpath(base + QStringLiteral("/Quillmarsh"));
        ASSERT_TRUE(QFile::link(base + QStringLiteral("/nowhere"), base + QStringLiteral("/Quillmarsh/history")));
        // The link's target does not exist yet, so Quillmarsh does not count as a holder and
        // Ostrel answers.
        EXPECT_EQ(kind.lookup(QStringLiteral("history")), base + QStringLiteral("/Ostrel")) << kind.name;

        // Creating the target brings the same link to life, and the preferred folder takes over.
        makeEntry(base + QStringLiteral("/nowhere"), true);
        EXPECT_EQ(kind.lookup(QStringLiteral("history")), base + QStringLiteral("/Quillmarsh")) << kind.name;
    }
}

TEST(AppFoldersTest, LookupCreatesAndMovesNothing)
{
    for (const Kind& kind : kinds()) {
        const QString base = kind.base();
        QDir(base).removeRecursively();
        makeEntry(base + QStringLiteral("/Ostrel/feedback"), true);
        kind.lookup(QStringLiteral("feedback"));
        // Nobody holds telemetry, so this covers the fallback answer, which must not create the
        // Quillmarsh folder it names.
        kind.lookup(QStringLiteral("telemetry"));
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/Quillmarsh"))) << kind.name;
        EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/Ostrel/feedback"))) << kind.name;
    }
}

TEST(AppFoldersTest, CreatesMissingFoldersPrivateAndLeavesExistingOnesAlone)
{
    ::umask(022);
    const QString base = StandardFolders::applicationSupport();
    ASSERT_TRUE(QDir().mkpath(base));
    // Gives the base a known 0755, so the check below can tell that an existing folder kept its
    // mode.
    ASSERT_TRUE(QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));

    ASSERT_TRUE(createPrivateFolder(base + QStringLiteral("/Quillmarsh/models/v1")));
    EXPECT_EQ(modeOf(base), 0755u);
    // The parents made on the way must be private too, not just the last folder.
    for (const char* created : {"/Quillmarsh", "/Quillmarsh/models", "/Quillmarsh/models/v1"})
        EXPECT_EQ(modeOf(base + QLatin1String(created)), 0700u) << created;
    // Asking again for a folder that exists succeeds and changes nothing.
    EXPECT_TRUE(createPrivateFolder(base + QStringLiteral("/Quillmarsh")));

    makeEntry(base + QStringLiteral("/blocked"), false);
    EXPECT_FALSE(createPrivateFolder(base + QStringLiteral("/blocked/below")));
    // A caller that reports the failure learns the error and the folder.
    QString failed;
    // A regular file stands where a folder is needed, hence ENOTDIR. The folder reported is the
    // first that could not be made, blocked/below, not the deeper one asked for.
    EXPECT_EQ(createMissingPrivateFolders(base + QStringLiteral("/blocked/below/deeper"), &failed), ENOTDIR);
    EXPECT_EQ(failed, base + QStringLiteral("/blocked/below"));
}

TEST(AppFoldersTest, TemporaryFilesLieInAPrivateFolderUnderTheCacheNotTheSharedTemp)
{
    // The test home points XDG_CACHE_HOME at a folder of its own.
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    ASSERT_FALSE(cache.isEmpty());
    const QString folder = appTemporaryFolder();
    EXPECT_EQ(folder, cache + QStringLiteral("/Quillmarsh/tmp"));
    // The folder must exist once its path is returned, since modeOf() gives 0 for a missing one.
    EXPECT_EQ(modeOf(folder), 0700u);
    const QString first = appTemporaryFilePath(QStringLiteral("quillmarsh-media-"), QStringLiteral(".m4a"));
    const QString second = appTemporaryFilePath(QStringLiteral("quillmarsh-media-"), QStringLiteral(".m4a"));
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).absolutePath(), folder);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("quillmarsh-media-")));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".m4a")));
    // The call hands out a name and leaves creating the file to its caller.
    EXPECT_FALSE(QFile::exists(first));
}
