// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/BrowserSourceWatcher.h"

#include "base/ThreadContract.h"
#include "core/settings/SettingsKeys.h"
#include "platform/media/MprisPlayers.h"
#include "services/sources/SourceLibraryController.h"

#include <QUrlQuery>

namespace qm {

namespace {

// How browsers name themselves on the bus (in `Identity`, or in the bus name
// after "org.mpris.MediaPlayer2."), in lower case.
const char* const browserNames[] = {"firefox", "chromium", "google chrome", "chrome", "brave",
                                    "microsoft edge", "edge", "vivaldi", "plasma browser integration",
                                    "plasma-browser-integration"};

bool isBrowser(const MprisPlayer& player)
{
    const QString identity = player.identity.toLower();
    const QString busName = player.busName.toLower();
    for (const char* name : browserNames)
        if (identity.contains(QLatin1String(name)) || busName.contains(QLatin1String(name)))
            return true;
    return false;
}

} // namespace

BrowserSourceWatcher::BrowserSourceWatcher(SourceLibraryController& library, std::shared_ptr<MprisPlayers> players,
                                           UserDefaults& defaults, std::chrono::milliseconds interval,
                                           QObject* parent)
    : QObject(parent), m_library(library), m_players(std::move(players)), m_defaults(defaults)
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &BrowserSourceWatcher::poll);
}

BrowserSourceWatcher::~BrowserSourceWatcher() = default;

void BrowserSourceWatcher::start()
{
    QM_EXPECT_MAIN_THREAD();
    ++m_generation;
    m_timer.start();
}

void BrowserSourceWatcher::stop()
{
    QM_EXPECT_MAIN_THREAD();
    ++m_generation;
    m_timer.stop();
    m_url.reset();
    m_title.reset();
    emit changed();
}

void BrowserSourceWatcher::poll()
{
    QM_EXPECT_MAIN_THREAD();
    if (!SettingsKeys::trackBrowserTabs.read(m_defaults) || m_reading)
        return;
    m_reading = true;
    m_read.start(
        this, [players = m_players](std::stop_token) { return browserPlayer(players->players()); },
        [this, generation = m_generation](const std::optional<MprisPlayer>& player) {
            m_reading = false;
            // A stop or restart meanwhile makes this read stale.
            if (player && generation == m_generation)
                detected(*player);
        });
}

std::optional<MprisPlayer> BrowserSourceWatcher::browserPlayer(const QList<MprisPlayer>& players)
{
    std::optional<MprisPlayer> first;
    for (const MprisPlayer& player : players) {
        if (!isBrowser(player))
            continue;
        if (player.playing)
            return player;
        if (!first)
            first = player;
    }
    return first;
}

void BrowserSourceWatcher::detected(const MprisPlayer& player)
{
    // A player without an address gives nothing to match or offer.
    if (player.url.isEmpty())
        return;
    m_url = player.url;
    m_title = player.title;
    m_app = player.identity.isEmpty() ? player.busName : player.identity;
    const std::optional<QString> id = youTubeVideoID(player.url);
    for (const TrackedSource& source : m_library.sources()) {
        const bool same = source.url == player.url || (id && youTubeVideoID(source.url) == id);
        if (!same)
            continue;
        if (!m_library.activeSource() || m_library.activeSource()->id != source.id)
            m_library.setActiveSource(source);
        m_pending.reset();
        emit changed();
        return;
    }
    if (SettingsKeys::sourceAutoDetectBrowser.read(m_defaults) && isTrackableMediaLink(player.url))
        m_pending = player.url;
    emit changed();
}

std::optional<QString> BrowserSourceWatcher::youTubeVideoID(const QString& link)
{
    const QUrl url(link);
    const QString host = url.host().toLower();
    if (!url.isValid() || host.isEmpty())
        return std::nullopt;
    if (host.contains(QLatin1String("youtu.be"))) {
        const QStringList pieces = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return pieces.isEmpty() ? std::nullopt : std::optional<QString>(pieces.front());
    }
    if (host.contains(QLatin1String("youtube.com"))) {
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            if (key == QLatin1String("v"))
                return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    }
    return std::nullopt;
}

bool BrowserSourceWatcher::isTrackableMediaLink(const QString& link)
{
    const QString text = link.toLower();
    for (const char* part : {"youtube.com/watch", "youtu.be/", "vimeo.com/", "podcasts.apple.com", "soundcloud.com/",
                             "twitch.tv/videos"})
        if (text.contains(QLatin1String(part)))
            return true;
    return false;
}

} // namespace qm
