// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/updates/UpdateFeedProbe.h"
#include "base/WorkPool.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace qm {

class AppcastUpdater;
class UpdateFeedTransport;
class UserDefaults;

// Lets the user look for a new version. It refuses to start in a build whose
// feed is not configured, never checks or downloads by itself, and before
// every check the user starts it probes the feed with one small request: a
// feed that is not published, or a server that cannot be reached, is reported
// in its own words and the check goes no further. A feed found unpublished is
// remembered for 24 hours, during which the check stays disabled. Lives on the
// main thread; the network is used only inside a check the user started.
class UpdaterService : public QObject {
    Q_OBJECT
    Q_PROPERTY(ActivationState activationState READ activationState NOTIFY activationStateChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(bool updaterCanCheck READ updaterCanCheck NOTIFY updaterCanCheckChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
public:
    using FeedState = UpdateFeedState;
    enum class ActivationState { inactive, active };
    Q_ENUM(ActivationState)

    // What the service works with; the application's composition root hands it the real ones.
    struct Dependencies {
        QJsonObject bundleInfo;     // the package's information dictionary
        UserDefaults* defaults = nullptr; // holds "updates.feedNotPublishedAt"
        std::shared_ptr<UpdateFeedTransport> transport;
        std::function<QDateTime()> now;
        // Shows an informational alert (title, message, the one button), modally.
        std::function<void(const QString& title, const QString& message, const QString& button)> showAlert;
        std::chrono::milliseconds probeTimeout = UpdateFeedProbe::defaultTimeout;
    };

    explicit UpdaterService(Dependencies dependencies, QObject* parent = nullptr);
    ~UpdaterService() override;

    // Start-up step `activateUpdater`: once per process; creates the updater in
    // a configured build.
    void activate();
    // The user's check; ignored without an updater or while a check runs.
    Q_INVOKABLE void checkForUpdates();
    // The one line of status for the settings window.
    QString statusLine() const;

    ActivationState activationState() const { return m_activationState; }
    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    QString status() const { return m_status; }
    bool isChecking() const { return m_isChecking; }
    FeedState feedState() const { return m_feedState; }
    bool updaterCanCheck() const { return m_updaterCanCheck; }
    bool isConfigured() const { return m_configured; }
    bool isProbing() const { return m_probing; }
    AppcastUpdater* controller() const;

    // Whether the package names a real feed and key.
    static bool isConfigured(const QJsonObject& bundleInfo);
    // Whether a not-published result under "updates.feedNotPublishedAt" is
    // less than 24 hours old (a time in the future does not count).
    static bool wasFoundUnpublishedRecently(const UserDefaults& defaults, const QDateTime& now);

    static constexpr const char* feedNotPublishedAtKey = "updates.feedNotPublishedAt";
    // The public-key text that stands in the package until a real key is set.
    static constexpr const char* publicKeyPlaceholder = "UNSET-UPDATE-PUBLIC-KEY";
    static constexpr qint64 notPublishedMemorySeconds = 86'400;

signals:
    void activationStateChanged();
    void canCheckForUpdatesChanged();
    void statusChanged();
    void isCheckingChanged();
    void feedStateChanged();
    void updaterCanCheckChanged();
    void statusLineChanged();

private:
    void probeFinished(FeedState result);
    void setStatus(const QString& status);
    void setChecking(bool checking);
    void setFeedState(FeedState state);
    void setUpdaterCanCheck(bool canCheck);
    void recomputeCanCheck();
    void alert(const QString& title, const QString& message);
    QString feedAddress() const;

    Dependencies m_dependencies;
    QPointer<AppcastUpdater> m_controller;
    ActivationState m_activationState = ActivationState::inactive;
    bool m_canCheckForUpdates = false;
    QString m_status;
    bool m_isChecking = false;
    FeedState m_feedState = FeedState::unknown;
    bool m_updaterCanCheck = false;
    bool m_probing = false;
    bool m_configured = false;
    WorkPool m_work; // the probe, told to stop on quit or destruction
};

} // namespace qm
