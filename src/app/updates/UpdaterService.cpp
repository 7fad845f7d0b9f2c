// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updates/UpdaterService.h"

#include "app/updates/AppcastUpdater.h"
#include "core/ApplicationPackage.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "platform/UserDefaults.h"

#include <optional>

namespace qm {

namespace {

// The documentation domain reserved by RFC 2606: the update template's placeholder.
constexpr QLatin1StringView exampleDomain("example.com");

} // namespace

// Runs a user-started update check in two stages: a probe of the feed on a worker, then, if the
// feed is live, the updater's own check. activate() must come first, since checkForUpdates() does
// nothing without the controller created there. The probe's result arrives in probeFinished(),
// which either hands over to the controller or ends the check with a status and an alert; after a
// handover the controller's signals end it. The setters emit only on a real change, and the feed
// state and the updater's readiness are combined into one flag that says whether a check is
// possible.
UpdaterService::UpdaterService(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies))
{
    // Missing dependencies are filled in here, so later code can dereference `defaults` and call
    // `now` without testing them.
    if (!m_dependencies.defaults)
        m_dependencies.defaults = &UserDefaults::standard();
    if (!m_dependencies.now)
        m_dependencies.now = [] { return QDateTime::currentDateTimeUtc(); };
    m_configured = isConfigured(m_dependencies.bundleInfo);
    // statusLine() is computed from both the status and the feed state, so a change of either must
    // announce it; otherwise a view bound to it would keep the old text.
    connect(this, &UpdaterService::statusChanged, this, &UpdaterService::statusLineChanged);
    connect(this, &UpdaterService::feedStateChanged, this, &UpdaterService::statusLineChanged);
}

UpdaterService::~UpdaterService()
{
    // activate() gives the controller no parent, so the service deletes it itself. If it is
    // already gone, the QPointer yields null and the delete does nothing.
    delete m_controller.data();
}

AppcastUpdater* UpdaterService::controller() const
{
    return m_controller.data();
}

bool UpdaterService::isConfigured(const QJsonObject& bundleInfo)
{
    const QJsonValue feed = bundleInfo.value(QLatin1String(ApplicationPackage::feedUrlKey));
    const QJsonValue key = bundleInfo.value(QLatin1String(ApplicationPackage::publicKeyKey));
    // The placeholder domain is searched for inside the whole address and without regard to case,
    // so a feed on "Updates.Example.com" counts as not configured.
    if (!feed.isString() || feed.toString().isEmpty() || feed.toString().contains(exampleDomain, Qt::CaseInsensitive))
        return false;
    if (!key.isString() || key.toString().isEmpty())
        return false;
    return key.toString() != QLatin1String(publicKeyPlaceholder);
}

bool UpdaterService::wasFoundUnpublishedRecently(const UserDefaults& defaults, const QDateTime& now)
{
    const auto stored = defaults.number(QLatin1String(feedNotPublishedAtKey));
    if (!stored)
        return false;
    // Both times are in seconds since the epoch. An age of 86,399 s still counts and 86,400 s does
    // not; a negative age, as after the clock was set back, is rejected so that a future time
    // cannot disable the check for longer than a day.
    const double age = double(now.toMSecsSinceEpoch()) / 1000.0 - *stored;
    return age >= 0 && age < double(notPublishedMemorySeconds);
}

QString UpdaterService::feedAddress() const
{
    const QJsonValue feed = m_dependencies.bundleInfo.value(QLatin1String(ApplicationPackage::feedUrlKey));
    return feed.isString() ? feed.toString() : QString();
}

void UpdaterService::activate()
{
    if (m_activationState == ActivationState::active)
        return;
    // Set before the configuration is tested, so an unconfigured build also counts as activated
    // and a second call cannot create a second controller.
    m_activationState = ActivationState::active;
    emit activationStateChanged();
    if (!m_configured)
        return;

    const QString version = ApplicationPackage(m_dependencies.bundleInfo).buildVersion();
    auto* controller = new AppcastUpdater(QUrl(feedAddress()), version, m_dependencies.transport);
    controller->startUpdater();
    controller->setAutomaticallyChecksForUpdates(false);
    controller->setAutomaticallyDownloadsUpdates(false);
    // The current value is read directly, because the connection below reports only later changes.
    // That connection is queued, so the setter runs in a later turn of the event loop and not
    // inside the updater's own emit.
    setUpdaterCanCheck(controller->canCheckForUpdates());
    connect(controller, &AppcastUpdater::canCheckForUpdatesChanged, this, &UpdaterService::setUpdaterCanCheck,
            Qt::QueuedConnection);
    // Each of the three outcomes connected from here on must clear the checking flag, or
    // checkForUpdates() would refuse every later call.
    connect(controller, &AppcastUpdater::didFindValidUpdate, this, [this](const QString& displayVersion) {
        setChecking(false);
        // QString::arg() does not recognise "%@", so the mark is replaced as plain text: version
        // "2.1" turns the English text into "Update available: 2.1".
        setStatus(localized(QStringLiteral("Update available: %@")).replace(QLatin1String("%@"), displayVersion));
    });
    connect(controller, &AppcastUpdater::didNotFindUpdate, this, [this] {
        setChecking(false);
        setStatus(localized(QStringLiteral("You're up to date.")));
    });
    connect(controller, &AppcastUpdater::didAbortWithError, this, [this](const QString&) {
        setChecking(false);
        setStatus(localized(QStringLiteral("Couldn't check for updates.")));
    });
    m_controller = controller;
    // A result remembered from an earlier run disables the check at start-up without any request.
    if (wasFoundUnpublishedRecently(*m_dependencies.defaults, m_dependencies.now())) {
        setFeedState(FeedState::notPublished);
        setStatus(localized(QStringLiteral("Updates are not available for this build yet.")));
    }
    recomputeCanCheck();
}

void UpdaterService::checkForUpdates()
{
    if (!m_controller || m_isChecking || m_probing)
        return;
    // Both flags are set before the work starts, so a second call during the probe stops at the
    // guard above. m_probing ends with the probe, while m_isChecking stays set through the
    // updater's check of a live feed.
    setChecking(true);
    m_probing = true;
    setStatus(localized(QStringLiteral("Checking for updates…")));

    // The worker gets copies and never touches the service's members; the shared pointer keeps the
    // transport alive while the probe uses it.
    auto transport = m_dependencies.transport;
    const QString address = feedAddress();
    const auto timeout = m_dependencies.probeTimeout;
    m_work.start(this, [transport, address, timeout](std::stop_token stop) -> std::optional<FeedState> {
        try {
            return UpdateFeedProbe::probe(address, *transport, timeout, stop);
        } catch (const CancellationError&) {
            return std::nullopt; // the application is quitting or the service is gone
        } catch (const std::exception& error) {
            QuillmarshLog::app.error(QStringLiteral("Update feed probe failed: ") + QString::fromUtf8(error.what()));
        }
        // An unexpected exception counts as unreachable, not as notPublished, so the user can try
        // again and nothing is remembered for the next start.
        return FeedState::unreachable;
    }, [this](std::optional<FeedState> result) {
        if (result)
            probeFinished(*result);
    });
}

void UpdaterService::probeFinished(FeedState result)
{
    m_probing = false;
    setFeedState(result);
    switch (result) {
    case FeedState::live:
        // Forgetting the stored time keeps the next start from disabling the check. The checking
        // flag stays set across the handover; it is cleared here only if the controller is gone,
        // as no outcome signal would then arrive.
        m_dependencies.defaults->remove(QLatin1String(feedNotPublishedAtKey));
        if (m_controller)
            m_controller->checkForUpdates();
        else
            setChecking(false);
        return;
    case FeedState::notPublished:
        // Milliseconds are divided by 1000 because wasFoundUnpublishedRecently() compares seconds.
        m_dependencies.defaults->setNumber(QLatin1String(feedNotPublishedAtKey),
                                           double(m_dependencies.now().toMSecsSinceEpoch()) / 1000.0);
        setChecking(false);
        setStatus(localized(QStringLiteral("Updates are not available for this build yet.")));
        alert(localized(QStringLiteral("No updates yet")),
              localized(QStringLiteral("This version has no published update yet. Quillmarsh will let you know here "
                                       "when one is available.")));
        return;
    case FeedState::unreachable:
    case FeedState::unknown:
        setChecking(false);
        setStatus(localized(QStringLiteral("Couldn't reach the update server.")));
        alert(localized(QStringLiteral("Couldn't reach the update server.")),
              localized(QStringLiteral("Check your internet connection and try again.")));
        return;
    }
}

QString UpdaterService::statusLine() const
{
    // activate() sets no status in an unconfigured build, so that case is answered from
    // m_configured. The feed state comes before m_status, which is therefore shown only while the
    // feed is unknown or live.
    if (!m_configured || m_feedState == FeedState::notPublished)
        return localized(QStringLiteral("Updates are not available for this build yet."));
    if (m_feedState == FeedState::unreachable)
        return localized(QStringLiteral("Couldn't reach the update server."));
    if (!m_status.isEmpty())
        return m_status;
    return localized(QStringLiteral("Automatic checks are off — check whenever you want."));
}

void UpdaterService::alert(const QString& title, const QString& message)
{
    if (!m_dependencies.showAlert)
        return;
    // Shown from its own turn of the event loop, so the state above is
    // published before the modal alert runs.
    auto show = m_dependencies.showAlert;
    const QString button = localized(QStringLiteral("OK"));
    QPointer<UpdaterService> self(this);
    // The guard is tested when the queued call runs: if the service has been destroyed by then, no
    // alert appears.
    postToMainThread([self, show, title, message, button] {
        if (self)
            show(title, message, button);
    });
}

void UpdaterService::setStatus(const QString& status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

void UpdaterService::setChecking(bool checking)
{
    if (m_isChecking == checking)
        return;
    m_isChecking = checking;
    emit isCheckingChanged();
}

void UpdaterService::setFeedState(FeedState state)
{
    if (m_feedState == state)
        return;
    m_feedState = state;
    emit feedStateChanged();
    recomputeCanCheck();
}

void UpdaterService::setUpdaterCanCheck(bool canCheck)
{
    if (m_updaterCanCheck == canCheck)
        return;
    m_updaterCanCheck = canCheck;
    emit updaterCanCheckChanged();
    recomputeCanCheck();
}

void UpdaterService::recomputeCanCheck()
{
    // Only notPublished blocks the check. After unreachable the flag still follows the updater, so
    // the user can retry at once.
    const bool canCheck = m_updaterCanCheck && m_feedState != FeedState::notPublished;
    if (canCheck == m_canCheckForUpdates)
        return;
    m_canCheckForUpdates = canCheck;
    emit canCheckForUpdatesChanged();
}

} // namespace qm
