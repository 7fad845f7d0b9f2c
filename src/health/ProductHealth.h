// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "core/roles/ProductHealthControl.h"
#include "health/FeedbackChannel.h"
#include "health/FeedbackEvent.h"
#include "health/FeedbackMetadata.h"
#include "health/FeedbackQueueItem.h"
#include "health/FeedbackReceipt.h"
#include "health/FeedbackStoreFile.h"
#include "health/FeedbackTicket.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class BetaTelemetry;
class Clock;
class FeedbackTransport;
class UserDefaults;

// The one owner of everything the system may send about itself: the two
// opt-in consents, the installation identity, the send queue with its history
// and the recent technical errors, and the background delivery of queued
// payloads one at a time, tickets first, with back-off and a wake timer.
// Nothing is delivered before `start`, and an automatic report only travels in
// a channel whose consent is given. The health area's root makes it. Main
// thread only, except `hasConsent`; the sends and the wake timer run on a pool
// of its own, which its going away (or the application's quit) stops.
class ProductHealth final : public QObject, public ProductHealthControl {
    Q_OBJECT
public:
    struct Options {
        UserDefaults* defaults = nullptr;           // required
        QString storePath;                          // empty: <data>/feedback/queue-v1.json
        QString crashDirectory;                     // empty: <data>/feedback/crash-markers
        std::shared_ptr<FeedbackTransport> transport; // required
        std::function<FeedbackMetadata()> metadata; // none: this installation's, in the interface language
        std::function<QDateTime()> now;             // none: the system's time
        Clock* clock = nullptr;                     // required: the wake timer sleeps on it
        bool automaticallyFlush = true;
        BetaTelemetry* telemetry = nullptr;         // where recordTelemetryEvent goes; none: nowhere
    };

    explicit ProductHealth(Options options, QObject* parent = nullptr);
    ~ProductHealth() override;

    // --- consent and identity ---
    static QString consentKey(FeedbackChannel channel);
    // Any thread: true only while the channel's key holds the current revision.
    static bool hasConsent(FeedbackChannel channel, const UserDefaults& defaults);
    QUuid installationID();
    static QString defaultStorePath();
    static QString defaultCrashDirectory();

    // --- start-up and consent changes ---
    void start() override;
    void setConsent(FeedbackChannel channel, bool granted);

    // --- events, tickets and delivery ---
    void recordEvent(FeedbackEventName name, FeedbackContext context, std::optional<qint64> durationMs = {});
    void recordFailure(FeedbackContext context, FeedbackErrorCode code);
    // The id under which the ticket is queued; throws FeedbackSubmissionError
    // (queueFull, storageUnavailable) leaving the queue as it was.
    QUuid submit(const FeedbackTicket& ticket);
    void retryPending();
    bool removeQueued(const QUuid& id);
    bool clearQueue();
    bool clearHistory();
    void scanCrashMarkers();
    void scheduleFlush();

    // --- published state ---
    bool diagnosticsEnabled() const { return m_diagnosticsEnabled; }
    bool usageEnabled() const { return m_usageEnabled; }
    const QList<FeedbackQueueItem>& queue() const { return m_store.queue; }
    const QList<FeedbackReceipt>& history() const { return m_store.history; }
    const QList<FeedbackEvent>& recentDiagnostics() const { return m_store.recentDiagnostics; }
    std::optional<QUuid> sendingID() const { return m_sendingID; }
    bool storageFailed() const { return m_storageFailed; }
    bool started() const { return m_started; }
    FeedbackMetadata metadata() const { return m_metadata(); }
    QDateTime now() const { return m_now(); }
    const QString& crashDirectory() const { return m_crashDirectory; }

    // --- the role ---
    void recordTelemetryEvent(const QString& name, const QMap<QString, double>& numbers,
                              const QMap<QString, QString>& tags) override;
    void reportTaskSucceeded(FeedbackContext context) override;
    void reportModelReady() override;
    void reportOperationFailure(FeedbackContext context, FeedbackErrorCode code) override;

    static constexpr int queueCapacity = 500;
    static constexpr int historyAtLoad = 100;
    static constexpr int historyPerKind = 50;
    static constexpr int recentDiagnosticsLimit = 20;
    static constexpr qint64 maximumAgeSeconds = 2'592'000;
    static constexpr int deliveriesPerRun = 20;
    static constexpr int attemptsBeforeStop = 8;

signals:
    // Any published state changed.
    void changed();

private:
    struct FlushRun {
        QUuid generation;
        std::shared_ptr<std::stop_source> stop;
        int delivered = 0;
    };
    struct SendOutcome {
        std::optional<QString> receipt;
        std::optional<FeedbackDeliveryProblem> problem; // neither: cancelled
    };

    // store
    void load();
    bool persist();
    void pruneExpired();
    bool isTooOld(const QDateTime& time) const;
    void retainReceipt(const FeedbackReceipt& receipt);
    bool hasQueued(const QUuid& id) const;
    void removeAllQueued(const QUuid& id);
    // delivery
    void enqueueEvent(const FeedbackEvent& event);
    FeedbackEventBatch reportOf(const FeedbackEvent& event, const QUuid& batchId);
    bool isChannelAllowed(std::optional<FeedbackChannel> channel) const;
    const FeedbackQueueItem* nextDueItem() const;
    void deliverNext();
    void sendEnded(const QUuid& generation, const FeedbackQueueItem& item, const SendOutcome& outcome);
    void deliveryFailed(const FeedbackQueueItem& item, FeedbackDeliveryProblem problem);
    void endRun();
    void clearSending(const QUuid& id);
    void cancelDelivery();
    void scheduleWake();
    void cancelWake();
    void publish();

    UserDefaults& m_defaults;
    std::shared_ptr<FeedbackTransport> m_transport;
    std::function<FeedbackMetadata()> m_metadata;
    std::function<QDateTime()> m_now;
    Clock* m_clock;
    bool m_automaticallyFlush;
    BetaTelemetry* m_telemetry;
    QString m_crashDirectory;
    FeedbackStoreFile m_file;

    FeedbackStore m_store;
    bool m_diagnosticsEnabled = false;
    bool m_usageEnabled = false;
    bool m_storageFailed = false;
    bool m_started = false;
    std::optional<QUuid> m_sendingID;
    QUuid m_generation;
    std::optional<FlushRun> m_flush;
    std::shared_ptr<std::stop_source> m_wake;
    QHash<QString, QDateTime> m_lastAutomatic;
    // One send at a time and the wake timer. Last, so that it drains first:
    // no job outlives what it reads.
    WorkPool m_work{2};
};

} // namespace qm
