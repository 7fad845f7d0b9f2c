// SPDX-License-Identifier: GPL-3.0-or-later
// Events, crash reports and the delivery runs: one payload at a time, on a
// worker, its outcome handed back to the main thread and checked again there,
// since the queue, the consent and the item may all change while it is sent.
#include "health/ProductHealth.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "base/ThreadContract.h"
#include "health/FeedbackRawValues.h"
#include "health/FeedbackTransport.h"
#include "health/FeedbackTransportFailure.h"
#include "health/ProductHealthCrashMarker.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

namespace {

// The least time between two queued events of one throttle key.
double throttleInterval(FeedbackEventName name)
{
    switch (name) {
    case FeedbackEventName::operationFailed:
    case FeedbackEventName::crashRecovered: return 30;
    case FeedbackEventName::appStarted: return std::numeric_limits<double>::max();
    case FeedbackEventName::modelReady: return 1800;
    case FeedbackEventName::taskSucceeded: return 0;
    }
    return 0;
}

QString throttleKey(const FeedbackEvent& event)
{
    return rawValue(event.name) + QLatin1Char(':') + rawValue(event.context) + QLatin1Char(':')
           + (event.code ? rawValue(*event.code) : QString());
}

FeedbackDeliveryProblem problemOf(FeedbackTransportFailure failure)
{
    switch (failure) {
    case FeedbackTransportFailure::offline: return FeedbackDeliveryProblem::offline;
    case FeedbackTransportFailure::unavailable: return FeedbackDeliveryProblem::unavailable;
    case FeedbackTransportFailure::rateLimited: return FeedbackDeliveryProblem::rateLimited;
    case FeedbackTransportFailure::rejected: return FeedbackDeliveryProblem::rejected;
    case FeedbackTransportFailure::invalidReceipt: return FeedbackDeliveryProblem::invalidReceipt;
    }
    return FeedbackDeliveryProblem::unavailable;
}

// Seconds until the next attempt after the `attempts`-th failure.
qint64 retryDelaySeconds(FeedbackDeliveryProblem problem, qint64 attempts)
{
    if (problem == FeedbackDeliveryProblem::rateLimited)
        return 3600;
    const qint64 exponent = std::clamp<qint64>(attempts - 1, 0, 20);
    return std::min<qint64>(30LL << exponent, 3600);
}

} // namespace

bool ProductHealth::isChannelAllowed(std::optional<FeedbackChannel> channel) const
{
    if (!channel)
        return true;
    return *channel == FeedbackChannel::usage ? m_usageEnabled : m_diagnosticsEnabled;
}

void ProductHealth::recordEvent(FeedbackEventName name, FeedbackContext context, std::optional<qint64> durationMs)
{
    QM_EXPECT_MAIN_THREAD();
    if (channelOf(name) != FeedbackChannel::usage || !m_usageEnabled)
        return;
    FeedbackEvent event;
    event.id = QUuid::createUuid();
    event.occurredAt = m_now();
    event.name = name;
    event.context = context;
    if (durationMs)
        event.durationMs = std::clamp<qint64>(*durationMs, 0, FeedbackEvent::maxDurationMs);
    enqueueEvent(event);
}

void ProductHealth::recordFailure(FeedbackContext context, FeedbackErrorCode code)
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_diagnosticsEnabled || code == FeedbackErrorCode::cancelled)
        return;
    FeedbackEvent event;
    event.id = QUuid::createUuid();
    event.occurredAt = m_now();
    event.name = FeedbackEventName::operationFailed;
    event.context = context;
    event.code = code;
    enqueueEvent(event);
}

FeedbackEventBatch ProductHealth::reportOf(const FeedbackEvent& event, const QUuid& batchId)
{
    FeedbackEventBatch batch;
    batch.batchId = batchId;
    batch.installationId = installationID();
    batch.consentRevision = QString::fromLatin1(feedbackConsentRevision);
    batch.channel = channelOf(event.name);
    batch.metadata = m_metadata();
    batch.events = {event};
    return batch;
}

void ProductHealth::enqueueEvent(const FeedbackEvent& event)
{
    const FeedbackChannel channel = channelOf(event.name);
    if (!isChannelAllowed(channel) || m_storageFailed)
        return;
    const QString key = throttleKey(event);
    const auto last = m_lastAutomatic.constFind(key);
    if (last != m_lastAutomatic.cend()
        && throttleInterval(event.name) > static_cast<double>(last.value().msecsTo(event.occurredAt)) / 1000.0)
        return;
    // Expired items go first, so that they never count against the capacity.
    pruneExpired();
    if (m_store.queue.size() >= queueCapacity)
        return;
    const QList<FeedbackEvent> diagnosticsBefore = m_store.recentDiagnostics;
    if (channel == FeedbackChannel::diagnostics) {
        m_store.recentDiagnostics.append(event);
        if (m_store.recentDiagnostics.size() > recentDiagnosticsLimit)
            m_store.recentDiagnostics.remove(0, m_store.recentDiagnostics.size() - recentDiagnosticsLimit);
    }
    const FeedbackEventBatch report = reportOf(event, QUuid::createUuid());
    m_store.queue.append(FeedbackQueueItem::fresh(report, m_now()));
    if (!persist()) {
        removeAllQueued(report.batchId);
        m_store.recentDiagnostics = diagnosticsBefore;
        publish();
        return;
    }
    m_lastAutomatic.insert(key, event.occurredAt);
    scheduleFlush();
}

void ProductHealth::scanCrashMarkers()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_diagnosticsEnabled) {
        ProductHealthCrashMarker::removeCrashMarkers(m_crashDirectory);
        return;
    }
    const auto markers = ProductHealthCrashMarker::loadCrashMarkers(m_crashDirectory);
    for (const auto& [marker, file] : markers) {
        // Captured by name: clang 14 (the fuzzing build's) cannot capture a structured binding.
        const QUuid id = marker.id;
        const bool delivered =
            std::ranges::any_of(m_store.history, [&id](const FeedbackReceipt& r) { return r.id == id; });
        if (isTooOld(marker.occurredAt) || hasQueued(marker.id) || delivered) {
            QFile::remove(file);
            continue;
        }
        if (m_store.queue.size() >= queueCapacity)
            return;
        FeedbackEvent event;
        event.id = marker.id;
        event.occurredAt = marker.occurredAt;
        event.name = FeedbackEventName::crashRecovered;
        event.context = FeedbackContext::general;
        event.code = FeedbackErrorCode::unexpectedExit;
        event.fingerprint = marker.fingerprint;
        m_store.queue.append(FeedbackQueueItem::fresh(reportOf(event, marker.id), m_now()));
        if (!persist()) {
            removeAllQueued(marker.id);
            publish();
            return;
        }
        QFile::remove(file);
    }
}

void ProductHealth::retryPending()
{
    QM_EXPECT_MAIN_THREAD();
    const QDateTime now = m_now();
    for (FeedbackQueueItem& item : m_store.queue) {
        if (!isChannelAllowed(item.payload.channel()) || isTooOld(item.createdAt) || !item.payload.isValid())
            continue;
        item.attempts = 0;
        item.stopped = false;
        item.nextAttemptAt = now;
    }
    if (persist())
        scheduleFlush();
}

const FeedbackQueueItem* ProductHealth::nextDueItem() const
{
    const QDateTime now = m_now();
    const FeedbackQueueItem* firstCandidate = nullptr;
    for (const FeedbackQueueItem& item : m_store.queue) {
        if (item.stopped || item.nextAttemptAt > now || !isChannelAllowed(item.payload.channel())
            || !item.payload.isValid())
            continue;
        if (item.payload.isTicket())
            return &item;
        if (!firstCandidate)
            firstCandidate = &item;
    }
    return firstCandidate;
}

void ProductHealth::scheduleFlush()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_automaticallyFlush || !m_started || m_flush || m_storageFailed)
        return;
    cancelWake();
    m_generation = QUuid::createUuid();
    m_flush = FlushRun{m_generation, std::make_shared<std::stop_source>(), 0};
    pruneExpired();
    deliverNext();
}

void ProductHealth::deliverNext()
{
    if (!m_flush || m_flush->stop->stop_requested() || m_storageFailed) {
        endRun();
        return;
    }
    const FeedbackQueueItem* due = nextDueItem();
    if (!due) {
        endRun();
        return;
    }
    const FeedbackQueueItem item = *due;
    m_sendingID = item.id();
    publish();
    const QUuid generation = m_flush->generation;
    // The run's own stop source is also requested when the pool drains (the
    // application quits or product health goes), so the send ends then too.
    m_work.start(this, [transport = m_transport, item, stop = m_flush->stop](std::stop_token drained) {
        const std::stop_callback alsoOnDrain(drained, [stop] { stop->request_stop(); });
        SendOutcome outcome;
        try {
            outcome.receipt = transport->send(item.payload, stop->get_token());
        } catch (const CancellationError&) {
        } catch (const FeedbackTransportError& error) {
            outcome.problem = problemOf(error.failure());
        } catch (const std::exception&) {
            outcome.problem = FeedbackDeliveryProblem::unavailable;
        }
        return outcome;
    }, [this, generation, item](const SendOutcome& outcome) { sendEnded(generation, item, outcome); });
}

void ProductHealth::sendEnded(const QUuid& generation, const FeedbackQueueItem& item, const SendOutcome& outcome)
{
    // A run that was cancelled (consent withdrawn, item deleted, queue cleared)
    // records nothing: it may no longer own `sendingID` or the wake timer.
    if (!m_flush || m_flush->generation != generation)
        return;
    if (!outcome.receipt) {
        if (outcome.problem && hasQueued(item.id()))
            deliveryFailed(item, *outcome.problem);
        clearSending(item.id());
        endRun();
        return;
    }
    if (!isChannelAllowed(item.payload.channel()) || !hasQueued(item.id())) {
        clearSending(item.id());
        endRun();
        return;
    }
    removeAllQueued(item.id());
    FeedbackReceipt receipt{item.id(), m_now(), *outcome.receipt, item.payload.isTicket(), FeedbackContext::general,
                            item.payload.channel()};
    if (const FeedbackTicket* ticket = item.payload.ticket())
        receipt.context = ticket->context;
    else if (!item.payload.batch()->events.isEmpty())
        receipt.context = item.payload.batch()->events.first().context;
    retainReceipt(receipt);
    const bool saved = persist();
    clearSending(item.id());
    if (!saved || ++m_flush->delivered >= deliveriesPerRun) {
        endRun();
        return;
    }
    deliverNext();
}

void ProductHealth::deliveryFailed(const FeedbackQueueItem& sent, FeedbackDeliveryProblem problem)
{
    const auto item = std::ranges::find_if(m_store.queue, [&](const FeedbackQueueItem& i) { return i.id() == sent.id(); });
    item->attempts += 1;
    item->failure = problem;
    item->stopped = problem == FeedbackDeliveryProblem::rejected || item->attempts >= attemptsBeforeStop;
    item->nextAttemptAt = m_now().addSecs(retryDelaySeconds(problem, item->attempts));
    persist();
}

void ProductHealth::endRun()
{
    if (!m_flush)
        return;
    m_flush.reset();
    scheduleWake();
}

void ProductHealth::clearSending(const QUuid& id)
{
    if (m_sendingID == id) {
        m_sendingID.reset();
        publish();
    }
}

void ProductHealth::cancelDelivery()
{
    m_generation = QUuid::createUuid();
    if (m_flush) {
        m_flush->stop->request_stop();
        m_flush.reset();
    }
    cancelWake();
    if (m_sendingID) {
        m_sendingID.reset();
        publish();
    }
}

void ProductHealth::scheduleWake()
{
    if (!m_automaticallyFlush || !m_started || m_storageFailed)
        return;
    std::optional<QDateTime> earliest;
    for (const FeedbackQueueItem& item : m_store.queue) {
        if (item.stopped || !isChannelAllowed(item.payload.channel()))
            continue;
        if (!earliest || item.nextAttemptAt < *earliest)
            earliest = item.nextAttemptAt;
    }
    if (!earliest)
        return;
    const qint64 wait = std::clamp<qint64>(m_now().msecsTo(*earliest), 30'000, 3'600'000);
    cancelWake();
    m_wake = std::make_shared<std::stop_source>();
    // Sleeps on a thread of the pool; a drained pool ends the sleep as a
    // cancelled wake does, and delivers nothing.
    m_work.start(this, [clock = m_clock, wait, wake = m_wake](std::stop_token drained) {
        const std::stop_callback alsoOnDrain(drained, [wake] { wake->request_stop(); });
        try {
            clock->sleepUntil(clock->now() + std::chrono::milliseconds(wait), wake->get_token());
        } catch (const CancellationError&) {
        }
    }, [this, token = m_wake->get_token()] {
        if (token.stop_requested())
            return;
        m_wake.reset();
        scheduleFlush();
    });
}

void ProductHealth::cancelWake()
{
    if (m_wake) {
        m_wake->request_stop();
        m_wake.reset();
    }
}

} // namespace qm
