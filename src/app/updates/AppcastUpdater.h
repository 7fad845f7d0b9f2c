// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/updates/UpdateFeedTransport.h"
#include "base/WorkPool.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>

namespace qm {

// The updater behind "Check for Updates…": it reads the appcast feed when the
// user asks, compares its newest item with the running build and reports
// whether an update exists. It checks only; it never looks for updates by
// itself and downloads nothing. Lives on the main thread; the feed is read on
// a worker thread.
class AppcastUpdater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
public:
    AppcastUpdater(QUrl feedUrl, QString currentVersion, std::shared_ptr<UpdateFeedTransport> transport,
                   QObject* parent = nullptr);

    // Starts the updater: from then on a check may be started.
    void startUpdater();
    bool canCheckForUpdates() const { return m_canCheck; }

    // Automatic checks and downloads stay off in this application; the flags
    // are kept so the owner can state that explicitly.
    void setAutomaticallyChecksForUpdates(bool on) { m_automaticChecks = on; }
    void setAutomaticallyDownloadsUpdates(bool on) { m_automaticDownloads = on; }
    bool automaticallyChecksForUpdates() const { return m_automaticChecks; }
    bool automaticallyDownloadsUpdates() const { return m_automaticDownloads; }

    // The user's check; ignored while one runs or before the updater started.
    void checkForUpdates();

    static constexpr qint64 maximumFeedBytes = 4 * 1024 * 1024;
    static constexpr std::chrono::seconds feedTimeout{30};

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void didFindValidUpdate(const QString& displayVersion);
    void didNotFindUpdate();
    void didAbortWithError(const QString& error);

private:
    void setCanCheck(bool canCheck);
    void feedArrived(const UpdateFeedAnswer& answer);

    QUrl m_feedUrl;
    QString m_currentVersion;
    std::shared_ptr<UpdateFeedTransport> m_transport;
    bool m_started = false;
    bool m_canCheck = false;
    bool m_checking = false;
    bool m_automaticChecks = false;
    bool m_automaticDownloads = false;
    WorkPool m_work; // the feed request, told to stop on quit or destruction
};

} // namespace qm
