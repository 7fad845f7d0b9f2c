// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updates/AppcastUpdater.h"

#include "app/updates/AppcastFeed.h"
#include "core/QuillmarshLog.h"
#include "base/CancellationError.h"

#include <optional>

namespace qm {

// Runs one update check at a time and reports its outcome by signal. After startUpdater(),
// checkForUpdates() sends the feed request through the worker pool, and feedArrived() turns the
// answer into an update found, no update or an error. m_started and m_checking decide whether a
// check may begin, and m_canCheck publishes that state to listeners.
AppcastUpdater::AppcastUpdater(QUrl feedUrl, QString currentVersion, std::shared_ptr<UpdateFeedTransport> transport,
                               QObject* parent)
    : QObject(parent), m_feedUrl(std::move(feedUrl)), m_currentVersion(std::move(currentVersion)),
      m_transport(std::move(transport))
{
}

void AppcastUpdater::startUpdater()
{
    m_started = true;
    // A repeated call during a check leaves the flag false, since m_checking is still set.
    setCanCheck(!m_checking);
}

void AppcastUpdater::setCanCheck(bool canCheck)
{
    // Listeners hear of real changes only, not of each call.
    if (m_canCheck == canCheck)
        return;
    m_canCheck = canCheck;
    emit canCheckForUpdatesChanged(canCheck);
}

void AppcastUpdater::checkForUpdates()
{
    if (!m_started || m_checking)
        return;
    // Set before the signal below goes out, so a slot that calls checkForUpdates() again returns
    // at the guard.
    m_checking = true;
    setCanCheck(false);
    // The worker gets its own copies and so doesn't touch the updater's members from another
    // thread.
    auto transport = m_transport;
    const QUrl url = m_feedUrl;
    m_work.start(this, [transport, url](std::stop_token stop) -> std::optional<UpdateFeedAnswer> {
        UpdateFeedAnswer answer;
        try {
            answer = transport->send(url, "GET", feedTimeout, maximumFeedBytes, stop);
        } catch (const CancellationError&) {
            // An empty result skips feedArrived(), so a cancelled check emits no outcome.
            return std::nullopt; // the application is quitting or the updater is gone
        } catch (const std::exception& error) {
            answer.kind = UpdateFeedAnswer::Kind::transportFailure;
            answer.failure = QString::fromUtf8(error.what());
        }
        return answer;
    }, [this](std::optional<UpdateFeedAnswer> answer) {
        if (answer)
            feedArrived(*answer);
    });
}

void AppcastUpdater::feedArrived(const UpdateFeedAnswer& answer)
{
    // Cleared before any outcome is emitted, so a slot may start the next check at once.
    m_checking = false;
    setCanCheck(m_started);
    if (answer.kind != UpdateFeedAnswer::Kind::http || answer.status < 200 || answer.status > 299) {
        // A 404 reports "HTTP status 404"; a transport failure reports its own text.
        const QString failure = answer.kind == UpdateFeedAnswer::Kind::http
                                    ? QStringLiteral("HTTP status %1").arg(answer.status)
                                    : answer.failure;
        QuillmarshLog::app.error(QStringLiteral("Update check failed: ") + failure);
        emit didAbortWithError(failure);
        return;
    }
    // A 2xx answer can still carry a failure, such as a body cut off at the size limit, and must
    // not reach the parser.
    if (!answer.failure.isEmpty()) {
        QuillmarshLog::app.error(QStringLiteral("Update check failed: ") + answer.failure);
        emit didAbortWithError(answer.failure);
        return;
    }
    try {
        const AppcastFeed feed = AppcastFeed::parse(answer.body);
        if (const auto update = feed.newestUpdate(m_currentVersion))
            emit didFindValidUpdate(update->displayVersion);
        else
            emit didNotFindUpdate();
    } catch (const std::exception& error) {
        QuillmarshLog::app.error(QStringLiteral("Update check failed: ") + QString::fromUtf8(error.what()));
        emit didAbortWithError(QString::fromUtf8(error.what()));
    }
}

} // namespace qm
