// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/BrowserSourceWatcher.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/media/MprisPlayers.h"
#include "services/sources/SourceLibraryController.h"
#include "support/EventLoop.h"
#include "support/Gate.h"
#include "support/WatchedThread.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace qm {
namespace {

using namespace std::chrono_literals;

MprisPlayer firefoxAt(const QString& url, bool playing = true)
{
    return {QStringLiteral("org.mpris.MediaPlayer2.firefox.instance_1_42"), QStringLiteral("Mozilla Firefox"), url,
            QStringLiteral("A talk - YouTube"), playing};
}

// A bus whose read waits at the gate until the test lets it go, and then
// finds the browser at `url`.
class HeldMprisPlayers final : public MprisPlayers {
public:
    explicit HeldMprisPlayers(QString address) : url(std::move(address)) {}
    QList<MprisPlayer> players() override
    {
        gate.pass();
        return {firefoxAt(url)};
    }

    const QString url;
    test::Gate gate;
};

class BrowserSourceWatcherTest : public ::testing::Test {
protected:
    BrowserSourceWatcherTest()
    {
        SettingsKeys::trackBrowserTabs.write(m_defaults, true);
        SourceLibraryController::Dependencies deps;
        // Tracked links wait: no fetch ever answers here.
        deps.fetch = [](const QUrl&, std::stop_token token) -> MediaDownloader::DownloadResult {
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            wake.wait(lock, token, [] { return false; });
            throw std::runtime_error("stopped");
        };
        m_library = std::make_unique<SourceLibraryController>(m_dir.path(), deps);
        m_watcher = std::make_unique<BrowserSourceWatcher>(*m_library, m_players, m_defaults, 10ms);
    }

    // One poll, and what the bus read handed back.
    void pollOnce()
    {
        const int before = m_players->reads();
        m_watcher->poll();
        ASSERT_TRUE(QM_PUMP_UNTIL(m_players->reads() > before && !m_watcher->isReading()));
    }

    QTemporaryDir m_dir;
    InMemoryUserDefaults m_defaults;
    std::shared_ptr<InMemoryMprisPlayers> m_players = std::make_shared<InMemoryMprisPlayers>();
    std::unique_ptr<SourceLibraryController> m_library;
    std::unique_ptr<BrowserSourceWatcher> m_watcher;
};

TEST_F(BrowserSourceWatcherTest, TheTwoLinksOfOneVideoMatchItsTrackedSource)
{
    const auto tracked = m_library->add(QStringLiteral("https://youtu.be/abc123"));
    m_library->add(QStringLiteral("https://example.org/other"));
    m_library->setActiveSource(std::nullopt);
    m_players->set({firefoxAt(QStringLiteral("https://www.youtube.com/watch?list=x&v=abc123&t=42"))});
    pollOnce();

    ASSERT_TRUE(m_library->activeSource());
    EXPECT_EQ(m_library->activeSource()->id, tracked->id);
    EXPECT_EQ(m_watcher->detectedURL(), QStringLiteral("https://www.youtube.com/watch?list=x&v=abc123&t=42"));
    EXPECT_EQ(m_watcher->detectedTitle(), QStringLiteral("A talk - YouTube"));
    EXPECT_EQ(m_watcher->detectedApp(), QStringLiteral("Mozilla Firefox"));
}

TEST_F(BrowserSourceWatcherTest, AnUntrackedMediaPageIsOfferedOnlyWhenAllowedAndTheOfferClearsOnATrackedPage)
{
    const QString page = QStringLiteral("https://vimeo.com/12345");
    m_players->set({firefoxAt(page)});
    pollOnce();
    EXPECT_FALSE(m_watcher->pendingAutoTrackURL());

    SettingsKeys::sourceAutoDetectBrowser.write(m_defaults, true);
    m_players->set({firefoxAt(QStringLiteral("https://news.example.org/story"))});
    pollOnce();
    EXPECT_FALSE(m_watcher->pendingAutoTrackURL());
    m_players->set({firefoxAt(page)});
    pollOnce();
    EXPECT_EQ(m_watcher->pendingAutoTrackURL(), page);

    m_library->add(QStringLiteral("https://soundcloud.com/a/b"));
    m_players->set({firefoxAt(QStringLiteral("https://soundcloud.com/a/b"))});
    pollOnce();
    EXPECT_FALSE(m_watcher->pendingAutoTrackURL());
}

TEST_F(BrowserSourceWatcherTest, NothingDetectedChangesNothingAndStopForgetsOnlyTheTab)
{
    SettingsKeys::sourceAutoDetectBrowser.write(m_defaults, true);
    m_players->set({firefoxAt(QStringLiteral("https://youtu.be/zzz"))});
    pollOnce();
    ASSERT_EQ(m_watcher->pendingAutoTrackURL(), QStringLiteral("https://youtu.be/zzz"));

    const struct {
        const char* name;
        QList<MprisPlayer> players;
    } nothing[] = {
        {"no player", {}},
        {"not a browser", {{QStringLiteral("org.mpris.MediaPlayer2.vlc"), QStringLiteral("VLC media player"),
                            QStringLiteral("https://youtu.be/other"), QStringLiteral("x"), true}}},
        {"no address", {firefoxAt(QString())}},
    };
    for (const auto& c : nothing) {
        SCOPED_TRACE(c.name);
        m_players->set(c.players);
        pollOnce();
        EXPECT_EQ(m_watcher->detectedURL(), QStringLiteral("https://youtu.be/zzz"));
    }

    m_watcher->start();
    m_watcher->stop();
    EXPECT_FALSE(m_watcher->isPolling());
    EXPECT_FALSE(m_watcher->detectedURL());
    EXPECT_FALSE(m_watcher->detectedTitle());
    EXPECT_EQ(m_watcher->detectedApp(), QStringLiteral("Mozilla Firefox"));
    EXPECT_EQ(m_watcher->pendingAutoTrackURL(), QStringLiteral("https://youtu.be/zzz"));
}

TEST_F(BrowserSourceWatcherTest, StartedItPollsOnlyWithTheSettingOn)
{
    m_players->set({firefoxAt(QStringLiteral("https://youtu.be/q"))});
    m_watcher->start();
    m_watcher->start();
    ASSERT_TRUE(QM_PUMP_UNTIL(m_watcher->detectedURL().has_value()));
    m_watcher->stop();
    SettingsKeys::trackBrowserTabs.write(m_defaults, false);
    const int reads = m_players->reads();
    m_watcher->poll();
    test::drainMainThread();
    EXPECT_EQ(m_players->reads(), reads);
}

// The watcher's going waits for the bus read under way, whose answer then
// reaches nobody: the tracked source it names does not become active.
TEST_F(BrowserSourceWatcherTest, GoingAwayWaitsForTheReadUnderWayAndHandsItsAnswerToNobody)
{
    const QString link = QStringLiteral("https://youtu.be/held");
    ASSERT_TRUE(m_library->add(link));
    m_library->setActiveSource(std::nullopt);
    auto players = std::make_shared<HeldMprisPlayers>(link);
    auto watcher = std::make_unique<BrowserSourceWatcher>(*m_library, players, m_defaults, 10ms);
    watcher->poll();
    ASSERT_TRUE(players->gate.waitForHeld(1));
    // The read ends only once the going waits for it.
    test::WatchedThread going;
    going.markCurrent();
    std::thread opener([&] {
        EXPECT_TRUE(going.awaitWaiting());
        players->gate.open();
    });
    watcher.reset();
    EXPECT_EQ(players->gate.held(), 0) << "the going waited for the read";
    opener.join();
    test::drainMainThread();
    EXPECT_FALSE(m_library->activeSource());
}

TEST(BrowserSourceWatcherChoice, APlayingBrowserWinsElseTheFirstBrowser)
{
    const MprisPlayer paused{QStringLiteral("org.mpris.MediaPlayer2.chromium.instance7"), QStringLiteral("Chromium"),
                             QStringLiteral("https://a.example"), {}, false};
    const MprisPlayer playing{QStringLiteral("org.mpris.MediaPlayer2.plasma-browser-integration"),
                              QStringLiteral("Plasma Browser Integration"), QStringLiteral("https://b.example"), {},
                              true};
    const MprisPlayer music{QStringLiteral("org.mpris.MediaPlayer2.spotify"), QStringLiteral("Spotify"),
                            QStringLiteral("https://c.example"), {}, true};
    EXPECT_EQ(BrowserSourceWatcher::browserPlayer({music, paused, playing}), playing);
    EXPECT_EQ(BrowserSourceWatcher::browserPlayer({music, paused}), paused);
    EXPECT_FALSE(BrowserSourceWatcher::browserPlayer({music}));

    EXPECT_EQ(BrowserSourceWatcher::youTubeVideoID(QStringLiteral("https://m.youtube.com/watch?v=id1&t=3")),
              QStringLiteral("id1"));
    EXPECT_EQ(BrowserSourceWatcher::youTubeVideoID(QStringLiteral("https://youtu.be/id1?t=3")), QStringLiteral("id1"));
    EXPECT_FALSE(BrowserSourceWatcher::youTubeVideoID(QStringLiteral("https://www.youtube.com/watch?v=")));
    EXPECT_FALSE(BrowserSourceWatcher::youTubeVideoID(QStringLiteral("https://example.org/watch?v=id1")));
}

} // namespace
} // namespace qm
