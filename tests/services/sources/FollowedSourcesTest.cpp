// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/FollowedSources.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/media/MprisPlayers.h"
#include "services/sources/BrowserSourceWatcher.h"
#include "services/sources/SourceLibraryController.h"
#include "services/sources/WatchedFoldersService.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The followed sources over a library in a temporary folder, a real watched
// folder service and fake players and transcription.
struct FollowedFixture {
    static SourceLibraryController::Dependencies noFetching()
    {
        SourceLibraryController::Dependencies deps;
        deps.fetch = [](const QUrl&, std::stop_token) { return MediaDownloader::DownloadResult{}; };
        return deps;
    }

    QTemporaryDir data;
    QTemporaryDir watched;
    SourceLibraryController library{data.path(), noFetching()};
    WatchedFoldersService folders;
    InMemoryUserDefaults defaults;
    BrowserSourceWatcher browser{library, std::make_shared<InMemoryMprisPlayers>(), defaults};
    test::FakeTranscriptionControl transcription;
    FollowedSources sources{library, folders, browser, transcription, [] { return true; }, defaults};
};

// The start-up steps reach the library and the watched folder through the
// role: the folder is watched, the browser watcher polls, and a source added before start-up finished
// fetches once the library has the service.
TEST(FollowedSources, TheStartUpCallsReachTheLibraryAndTheWatchedFolder)
{
    FollowedFixture f;
    EXPECT_TRUE(f.sources.isPartOfBuild());

    f.sources.attachWatchedFolders();
    f.sources.startWatchedFolder(f.watched.path());
    EXPECT_TRUE(f.folders.isWatching());
    f.sources.startBrowserWatcher();
    EXPECT_TRUE(f.browser.isPolling());

    f.sources.attachLibrary();
    const auto added = f.library.add(QStringLiteral("https://a.example/x"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(f.library.hasFetch(added->id));
    // Its worker uses this test's fakes: let it hand back first.
    EXPECT_TRUE(test::pumpUntil([&] { return f.library.isIdle(); }));
}

// The settings list the library's sources through the role: an added link
// is the first row and the active one, a refused text adds nothing, a link
// already listed becomes active again, and the watcher stops.
TEST(FollowedSources, TheSourceLibraryIsListedAndDrivenThroughTheRole)
{
    FollowedFixture f;
    QSignalSpy listed(&f.sources, &SourcesControl::sourcesChanged);
    EXPECT_FALSE(f.sources.addSource(QStringLiteral("not a link")));
    EXPECT_TRUE(f.sources.sourceRows().isEmpty());

    ASSERT_TRUE(f.sources.addSource(QStringLiteral("https://a.example/first")));
    ASSERT_TRUE(f.sources.addSource(QStringLiteral("https://a.example/second")));
    QList<SourcesControl::SourceRow> rows = f.sources.sourceRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(f.sources.activeSourceId(), rows.first().id);
    EXPECT_GT(listed.count(), 0);
    const QString first = rows.last().id;
    EXPECT_EQ(QUuid(first), f.library.sources().last().id);

    ASSERT_TRUE(f.sources.addSource(QStringLiteral("https://a.example/first")));
    EXPECT_EQ(f.sources.sourceRows().size(), 2) << "a link already tracked adds no row";
    EXPECT_EQ(f.sources.activeSourceId(), first);
    f.sources.setActiveSource(std::nullopt);
    EXPECT_EQ(f.sources.activeSourceId(), std::nullopt);
    f.sources.setActiveSource(first);
    EXPECT_EQ(f.sources.activeSourceId(), first);

    f.sources.removeSource(first);
    EXPECT_EQ(f.sources.sourceRows().size(), 1);
    EXPECT_TRUE(test::pumpUntil([&] { return f.library.isIdle(); }));

    f.sources.startBrowserWatcher();
    f.sources.stopBrowserWatcher();
    EXPECT_FALSE(f.browser.isPolling());
}

// The settings' watched folder: started only when the switch is on and the
// path is set; its state is published through the role, and stopping keeps
// the last activity.
TEST(FollowedSources, TheWatchedFolderFollowsItsSettings)
{
    FollowedFixture f;
    QSignalSpy changed(&f.sources, &SourcesControl::changed);

    const struct {
        bool enabled;
        QString path;
        bool watching;
    } cases[] = {{false, f.watched.path(), false}, {true, QString(), false}, {true, f.watched.path(), true}};
    for (const auto& c : cases) {
        SettingsKeys::watchedFolderEnabled.write(f.defaults, c.enabled);
        SettingsKeys::watchedFolderPath.write(f.defaults, c.path);
        f.sources.stopWatchedFolder();
        f.sources.startWatchedFolderIfConfigured();
        EXPECT_EQ(f.sources.state().isWatching, c.watching) << c.enabled << c.path.toStdString();
    }
    const QString activity = u"Watching "_qs + QFileInfo(f.watched.path()).fileName();
    EXPECT_EQ(f.sources.state().lastActivity, activity);
    EXPECT_GE(changed.count(), 1);

    f.sources.stopWatchedFolder();
    EXPECT_FALSE(f.sources.state().isWatching);
    EXPECT_EQ(f.sources.state().lastActivity, activity);

    SettingsKeys::watchedFolderPath.write(f.defaults, f.watched.path() + u"/gone"_qs);
    f.sources.startWatchedFolderIfConfigured();
    EXPECT_FALSE(f.sources.state().isWatching);
    EXPECT_TRUE(f.sources.state().lastActivity.startsWith(u"Can't open folder: "_qs));
}

} // namespace
} // namespace qm
