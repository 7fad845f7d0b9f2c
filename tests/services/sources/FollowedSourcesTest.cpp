// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/FollowedSources.h"

#include "platform/InMemoryUserDefaults.h"
#include "platform/media/MprisPlayers.h"
#include "services/sources/BrowserSourceWatcher.h"
#include "services/sources/SourceLibraryController.h"
#include "services/sources/WatchedFoldersService.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The start-up steps reach the library and the watched folder through the
// role: the folder is watched, the browser watcher polls, and a source added before start-up finished
// fetches once the library has the service.
TEST(FollowedSources, TheStartUpCallsReachTheLibraryAndTheWatchedFolder)
{
    QTemporaryDir data;
    QTemporaryDir watched;
    SourceLibraryController::Dependencies deps;
    deps.fetch = [](const QUrl&, std::stop_token) { return MediaDownloader::DownloadResult{}; };
    SourceLibraryController library(data.path(), deps);
    WatchedFoldersService folders;
    InMemoryUserDefaults defaults;
    BrowserSourceWatcher browser(library, std::make_shared<InMemoryMprisPlayers>(), defaults);
    test::FakeTranscriptionControl transcription;
    FollowedSources sources(library, folders, browser, transcription, [] { return true; });
    EXPECT_TRUE(sources.isPartOfBuild());

    sources.attachWatchedFolders();
    sources.startWatchedFolder(watched.path());
    EXPECT_TRUE(folders.isWatching());
    sources.startBrowserWatcher();
    EXPECT_TRUE(browser.isPolling());

    sources.attachLibrary();
    const auto added = library.add(QStringLiteral("https://a.example/x"));
    ASSERT_TRUE(added);
    EXPECT_TRUE(library.hasFetch(added->id));
    // Its worker uses this test's fakes: let it hand back first.
    EXPECT_TRUE(test::pumpUntil([&] { return library.isIdle(); }));
}

} // namespace
} // namespace qm
