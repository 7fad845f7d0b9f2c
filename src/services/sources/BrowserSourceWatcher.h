// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace qm {

class MprisPlayers;
class SourceLibraryController;
class UserDefaults;
struct MprisPlayer;

// Notices the page a browser plays media from, through the players it
// publishes on the session bus: a tracked source on that page becomes the
// library's active source, and an untracked media page may be offered for
// tracking. Polls every five seconds while started and "sources.trackBrowser"
// is on; the bus is read on the watcher's own thread, one read at a time. Never adds a source
// itself. Observable (`changed`); main thread only.
class BrowserSourceWatcher final : public QObject {
    Q_OBJECT

public:
    BrowserSourceWatcher(SourceLibraryController& library, std::shared_ptr<MprisPlayers> players,
                         UserDefaults& defaults, std::chrono::milliseconds interval = std::chrono::seconds(5),
                         QObject* parent = nullptr);
    ~BrowserSourceWatcher() override;

    const std::optional<QString>& detectedURL() const { return m_url; }
    const std::optional<QString>& detectedTitle() const { return m_title; }
    const std::optional<QString>& detectedApp() const { return m_app; }
    const std::optional<QString>& pendingAutoTrackURL() const { return m_pending; }

    // (Re)starts polling; the first poll comes one interval later.
    void start();
    // Stops polling and forgets the detected address and title.
    void stop();
    bool isPolling() const { return m_timer.isActive(); }
    // A read of the bus is under way.
    bool isReading() const { return m_reading; }
    // One poll now (the timer's tick).
    void poll();

    // The browser player to read among all players: a known browser's, the
    // playing one first, else the first. None when no browser publishes one.
    static std::optional<MprisPlayer> browserPlayer(const QList<MprisPlayer>& players);
    static std::optional<QString> youTubeVideoID(const QString& link);
    static bool isTrackableMediaLink(const QString& link);

signals:
    void changed();

private:
    void detected(const MprisPlayer& player);

    SourceLibraryController& m_library;
    std::shared_ptr<MprisPlayers> m_players;
    UserDefaults& m_defaults;
    QTimer m_timer;
    bool m_reading = false;
    int m_generation = 0;
    std::optional<QString> m_url;
    std::optional<QString> m_title;
    std::optional<QString> m_app;
    std::optional<QString> m_pending;
    WorkPool m_read; // last: its drain waits for a read of the bus under way
};

} // namespace qm
