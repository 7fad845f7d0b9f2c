// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/UndoToastModel.h"

#include "base/MainThread.h"
#include "core/Localization.h"
#include "library/HistoryStore.h"
#include "ui/InterfaceLanguage.h"

#include <QPointer>

#include <algorithm>
#include <chrono>

namespace qm {

namespace {

// Mirrors the store's pending undo record and runs its countdown. Each change of the record
// reaches followRecord(), which starts, keeps or stops the count; the steps fall due on a work
// queue, hop to the main thread, and schedule one another until the last one dismisses the record.
constexpr auto tenth = std::chrono::milliseconds(100);

} // namespace

UndoToastModel::UndoToastModel(HistoryStore& store, int timeoutTenths, Clock& clock, QObject* parent)
    : QObject(parent), m_store(store), m_timeoutTenths(std::max(1, timeoutTenths)), m_ticks(clock)
{
    // Connected before the first followRecord() call, which picks up a record that was already
    // pending. The length is held to at least 1 because remainingFraction() divides by it.
    connect(&m_store, &HistoryStore::pendingUndoChanged, this, &UndoToastModel::followRecord);
    InterfaceLanguage::followChanges(this, &UndoToastModel::textsChanged);
    followRecord();
}

bool UndoToastModel::shown() const
{
    return m_store.pendingUndo().has_value();
}

QString UndoToastModel::label() const
{
    return m_store.pendingUndoLabel();
}

QString UndoToastModel::message() const
{
    const auto& undo = m_store.pendingUndo();
    // Either a trashed folder or a list of moved files is enough for the message about the Trash.
    const bool movedFiles = undo && (undo->trashedFolderURL.has_value() || !undo->movedFiles.empty());
    return movedFiles ? localized(QStringLiteral("Files moved to the Trash — Undo restores the results."))
                      : localized(QStringLiteral("Undo restores items into history."));
}

void UndoToastModel::undo()
{
    m_store.undoLastDelete();
}

void UndoToastModel::dismiss()
{
    m_store.setPendingUndo(std::nullopt);
}

// A new record restarts the countdown from the full time; the same record
// keeps it running; no record stops it.
void UndoToastModel::followRecord()
{
    const auto& undo = m_store.pendingUndo();
    const QUuid id = undo ? undo->id : QUuid();
    if (id != m_countingFor) {
        m_countingFor = id;
        // The new number outdates steps already posted to the main thread, which cancelling the
        // queued work can no longer reach.
        ++m_countdown;
        if (m_nextStep)
            m_nextStep->cancel();
        m_nextStep.reset();
        m_tenthsLeft = id.isNull() ? 0 : m_timeoutTenths;
        if (!id.isNull()) {
            m_startedAt = m_ticks.clock().now();
            scheduleStep();
        }
        emit remainingChanged();
    }
    emit recordChanged();
    emit textsChanged();
}

// Whole tenths are counted from the countdown's start, so it ends after
// exactly its length instead of drifting past it step by step.
void UndoToastModel::scheduleStep()
{
    const int stepsTaken = m_timeoutTenths - m_tenthsLeft;
    // With a length of 100 and 97 tenths left, 3 steps are taken and the next is due 400 ms after
    // the start.
    const Clock::TimePoint due = m_startedAt + tenth * (stepsTaken + 1);
    QPointer<UndoToastModel> self(this);
    m_nextStep = m_ticks.postAt(due, [self, countdown = m_countdown] {
        postToMainThread([self, countdown] {
            if (self)
                self->step(countdown);
        });
    });
}

void UndoToastModel::step(std::uint64_t countdown)
{
    // Drops a step from an earlier countdown, or one arriving after the count was stopped.
    if (countdown != m_countdown || m_tenthsLeft <= 0)
        return;
    --m_tenthsLeft;
    emit remainingChanged();
    if (m_tenthsLeft > 0) {
        scheduleStep();
        return;
    }
    m_nextStep.reset();
    dismiss();
}

} // namespace qm
