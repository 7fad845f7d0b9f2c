// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/ProductHealth.h"

#include "base/Clock.h"
#include "base/RequiredCollaborator.h"
#include "base/IsoDate.h"
#include "base/ThreadContract.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "health/BetaTelemetry.h"
#include "health/FeedbackJson.h"
#include "health/ProductHealthCrashMarker.h"
#include "platform/UserDefaults.h"

#include <QDir>

namespace qm {

namespace {

const QString installationKey = QStringLiteral("productHealth.installationID.v1");

FeedbackMetadata currentMetadata()
{
    return FeedbackMetadata::current(interfaceLanguageCode());
}

QDateTime systemNow()
{
    return QDateTime::currentDateTimeUtc();
}

QString feedbackFolder()
{
    return QDir(appDataFolder(QStringLiteral("feedback"))).filePath(QStringLiteral("feedback"));
}

} // namespace

QString ProductHealth::defaultStorePath()
{
    return QDir(feedbackFolder()).filePath(QStringLiteral("queue-v1.json"));
}

QString ProductHealth::defaultCrashDirectory()
{
    return QDir(feedbackFolder()).filePath(QStringLiteral("crash-markers"));
}

ProductHealth::ProductHealth(Options options, QObject* parent)
    : QObject(parent), m_defaults(requiredCollaborator(options.defaults, "ProductHealth", "settings")),
      m_transport(std::move(options.transport)),
      m_metadata(options.metadata ? std::move(options.metadata) : std::function<FeedbackMetadata()>(currentMetadata)),
      m_now(options.now ? std::move(options.now) : std::function<QDateTime()>(systemNow)),
      m_clock(&requiredCollaborator(options.clock, "ProductHealth", "clock")), m_automaticallyFlush(options.automaticallyFlush),
      m_telemetry(options.telemetry),
      m_crashDirectory(options.crashDirectory.isEmpty() ? defaultCrashDirectory() : options.crashDirectory),
      m_file(options.storePath.isEmpty() ? defaultStorePath() : options.storePath,
             [this] { return isodate::write(m_now()).replace(QLatin1Char(':'), QLatin1Char('-')); }),
      m_generation(QUuid::createUuid())
{
    Q_ASSERT(m_transport);
    m_diagnosticsEnabled = hasConsent(FeedbackChannel::diagnostics, m_defaults);
    m_usageEnabled = hasConsent(FeedbackChannel::usage, m_defaults);
    load();
}

// The pool, the last member, drains first: a running send or wake is told
// to stop and waited for.
ProductHealth::~ProductHealth() = default;

QString ProductHealth::consentKey(FeedbackChannel channel)
{
    return channel == FeedbackChannel::diagnostics ? QStringLiteral("productHealth.diagnosticsConsent.v1")
                                                   : QStringLiteral("productHealth.usageConsent.v1");
}

bool ProductHealth::hasConsent(FeedbackChannel channel, const UserDefaults& defaults)
{
    const std::optional<QString> stored = defaults.string(consentKey(channel));
    return stored && *stored == QLatin1StringView(feedbackConsentRevision);
}

QUuid ProductHealth::installationID()
{
    QM_EXPECT_MAIN_THREAD();
    const std::optional<QString> stored = m_defaults.string(installationKey);
    if (stored) {
        const QUuid id = feedbackjson::parseUuid(*stored);
        if (!id.isNull())
            return id;
    }
    const QUuid id = QUuid::createUuid();
    m_defaults.setString(installationKey, feedbackjson::uuidText(id));
    return id;
}

void ProductHealth::start()
{
    QM_EXPECT_MAIN_THREAD();
    if (m_started)
        return;
    m_started = true;
    pruneExpired();
    // Only an existing, readable file is rewritten with the trimmed lists: an
    // unreadable one waits for the first change that saves.
    if (!m_storageFailed && m_file.exists())
        persist();
    scanCrashMarkers();
    recordEvent(FeedbackEventName::appStarted, FeedbackContext::general);
    scheduleFlush();
    publish();
}

void ProductHealth::setConsent(FeedbackChannel channel, bool granted)
{
    QM_EXPECT_MAIN_THREAD();
    if (granted)
        m_defaults.setString(consentKey(channel), QString::fromLatin1(feedbackConsentRevision));
    else
        m_defaults.remove(consentKey(channel));
    (channel == FeedbackChannel::usage ? m_usageEnabled : m_diagnosticsEnabled) = granted;
    publish();
    if (granted) {
        if (channel == FeedbackChannel::usage)
            recordEvent(FeedbackEventName::appStarted, FeedbackContext::general);
        scheduleFlush();
        return;
    }
    cancelDelivery();
    m_store.queue.removeIf([channel](const FeedbackQueueItem& item) { return item.payload.channel() == channel; });
    if (channel == FeedbackChannel::diagnostics) {
        m_store.recentDiagnostics.clear();
        ProductHealthCrashMarker::removeCrashMarkers(m_crashDirectory);
    }
    persist();
    scheduleFlush();
    publish();
}

void ProductHealth::recordTelemetryEvent(const QString& name, const QMap<QString, double>& numbers,
                                         const QMap<QString, QString>& tags)
{
    QM_EXPECT_MAIN_THREAD();
    if (m_telemetry)
        m_telemetry->record(name, numbers, tags);
}

void ProductHealth::reportTaskSucceeded(FeedbackContext context)
{
    QM_EXPECT_MAIN_THREAD();
    recordEvent(FeedbackEventName::taskSucceeded, context);
}

void ProductHealth::reportModelReady()
{
    QM_EXPECT_MAIN_THREAD();
    recordEvent(FeedbackEventName::modelReady, FeedbackContext::models);
}

void ProductHealth::reportOperationFailure(FeedbackContext context, FeedbackErrorCode code)
{
    QM_EXPECT_MAIN_THREAD();
    recordFailure(context, code);
}

void ProductHealth::publish()
{
    emit changed();
}

} // namespace qm
