// SPDX-License-Identifier: GPL-3.0-or-later
// The feedback queue store: loading, saving, the 30-day prune, ticket
// admission, receipt retention and the two clearing operations.
#include "health/ProductHealth.h"

#include "base/ThreadContract.h"
#include "health/FeedbackSubmissionError.h"

#include <algorithm>

namespace qm {

namespace {

template <typename T>
QList<T> lastOf(const QList<T>& list, qsizetype count)
{
    return list.size() > count ? list.mid(list.size() - count) : list;
}

bool isDiagnosticName(FeedbackEventName name)
{
    return name == FeedbackEventName::operationFailed || name == FeedbackEventName::crashRecovered;
}

} // namespace

void ProductHealth::load()
{
    FeedbackStoreFile::Loaded loaded = m_file.load();
    if (loaded.outcome == FeedbackStoreFile::Outcome::unreadable)
        m_storageFailed = true;
    if (loaded.outcome == FeedbackStoreFile::Outcome::loaded) {
        FeedbackStore& stored = loaded.store;
        m_store.queue = lastOf(stored.queue, queueCapacity);
        m_store.history = lastOf(stored.history, historyAtLoad);
        if (m_diagnosticsEnabled) {
            QList<FeedbackEvent> kept;
            for (const FeedbackEvent& event : stored.recentDiagnostics) {
                if (isDiagnosticName(event.name))
                    kept.append(event);
            }
            m_store.recentDiagnostics = lastOf(kept, recentDiagnosticsLimit);
        }
        for (FeedbackQueueItem& item : m_store.queue) {
            if (!item.payload.isValid()) {
                item.stopped = true;
                item.failure = FeedbackDeliveryProblem::rejected;
            }
        }
        m_store.queue.removeIf([this](const FeedbackQueueItem& item) {
            return item.payload.channel() && !isChannelAllowed(item.payload.channel());
        });
    }
    pruneExpired();
}

bool ProductHealth::persist()
{
    const bool saved = m_file.save(m_store);
    m_storageFailed = !saved;
    publish();
    return saved;
}

bool ProductHealth::isTooOld(const QDateTime& time) const
{
    return time.secsTo(m_now()) > maximumAgeSeconds;
}

void ProductHealth::pruneExpired()
{
    m_store.queue.removeIf([this](const FeedbackQueueItem& item) {
        if (isTooOld(item.createdAt))
            return true;
        const FeedbackEventBatch* batch = item.payload.batch();
        return batch && std::ranges::any_of(batch->events, [this](const FeedbackEvent& e) { return isTooOld(e.occurredAt); });
    });
    for (FeedbackQueueItem& item : m_store.queue) {
        const FeedbackTicket* ticket = item.payload.ticket();
        if (ticket && ticket->diagnostics
            && std::ranges::any_of(*ticket->diagnostics, [this](const FeedbackEvent& e) { return isTooOld(e.occurredAt); })) {
            item.stopped = true;
            item.failure = FeedbackDeliveryProblem::expired;
        }
    }
    m_store.history.removeIf([this](const FeedbackReceipt& receipt) { return isTooOld(receipt.receivedAt); });
    m_store.recentDiagnostics.removeIf([this](const FeedbackEvent& event) { return isTooOld(event.occurredAt); });
}

bool ProductHealth::hasQueued(const QUuid& id) const
{
    return std::ranges::any_of(m_store.queue, [&](const FeedbackQueueItem& item) { return item.id() == id; });
}

void ProductHealth::removeAllQueued(const QUuid& id)
{
    m_store.queue.removeIf([&](const FeedbackQueueItem& item) { return item.id() == id; });
}

QUuid ProductHealth::submit(const FeedbackTicket& ticket)
{
    QM_EXPECT_MAIN_THREAD();
    // A ticket already queued or delivered is answered first: making room for
    // it would evict a report for nothing.
    const bool delivered = std::ranges::any_of(m_store.history, [&](const FeedbackReceipt& r) { return r.id == ticket.id; });
    if (hasQueued(ticket.id) || delivered)
        return ticket.id;
    if (m_store.queue.size() >= queueCapacity) {
        const auto report = std::ranges::find_if(m_store.queue, [](const FeedbackQueueItem& item) { return !item.payload.isTicket(); });
        if (report != m_store.queue.end())
            m_store.queue.erase(report);
    }
    if (m_store.queue.size() >= queueCapacity)
        throw FeedbackSubmissionError(FeedbackSubmissionError::Case::queueFull);
    m_store.queue.append(FeedbackQueueItem::fresh(ticket, m_now()));
    if (!persist()) {
        removeAllQueued(ticket.id);
        publish();
        throw FeedbackSubmissionError(FeedbackSubmissionError::Case::storageUnavailable);
    }
    scheduleFlush();
    return ticket.id;
}

void ProductHealth::retainReceipt(const FeedbackReceipt& receipt)
{
    QList<FeedbackReceipt> tickets;
    QList<FeedbackReceipt> reports;
    m_store.history.append(receipt);
    for (const FeedbackReceipt& r : std::as_const(m_store.history))
        (r.isTicket ? tickets : reports).append(r);
    QList<FeedbackReceipt> joined = lastOf(tickets, historyPerKind) + lastOf(reports, historyPerKind);
    std::ranges::stable_sort(joined, [](const FeedbackReceipt& a, const FeedbackReceipt& b) { return a.receivedAt < b.receivedAt; });
    m_store.history = joined;
}

bool ProductHealth::clearQueue()
{
    QM_EXPECT_MAIN_THREAD();
    cancelDelivery();
    const QList<FeedbackQueueItem> before = m_store.queue;
    m_store.queue.clear();
    if (persist())
        return true;
    m_store.queue = before;
    publish();
    return false;
}

bool ProductHealth::clearHistory()
{
    QM_EXPECT_MAIN_THREAD();
    const QList<FeedbackReceipt> before = m_store.history;
    m_store.history.clear();
    if (persist())
        return true;
    m_store.history = before;
    publish();
    return false;
}

bool ProductHealth::removeQueued(const QUuid& id)
{
    QM_EXPECT_MAIN_THREAD();
    cancelDelivery();
    const QList<FeedbackQueueItem> before = m_store.queue;
    removeAllQueued(id);
    if (persist()) {
        scheduleFlush();
        return true;
    }
    m_store.queue = before;
    publish();
    return false;
}

} // namespace qm
