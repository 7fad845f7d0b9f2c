// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/UndoToastModel.h"

#include "core/Localization.h"
#include "library/HistoryStore.h"
#include "ui/InterfaceLanguage.h"

#include <algorithm>

namespace qm {

UndoToastModel::UndoToastModel(HistoryStore& store, int timeoutTenths, QObject* parent)
    : QObject(parent), m_store(store), m_timeoutTenths(std::max(1, timeoutTenths))
{
    // Whole tenths are counted, so the countdown ends after exactly its length
    // instead of drifting one step past it as repeated decimal subtraction does.
    m_ticks.setInterval(100);
    connect(&m_ticks, &QTimer::timeout, this, &UndoToastModel::step);
    connect(&m_store, &HistoryStore::pendingUndoChanged, this, &UndoToastModel::followRecord);
    connect(&InterfaceLanguage::shared(), &InterfaceLanguage::changed, this, &UndoToastModel::textsChanged);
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
        if (id.isNull()) {
            m_ticks.stop();
            m_tenthsLeft = 0;
        } else {
            m_tenthsLeft = m_timeoutTenths;
            m_ticks.start();
        }
        emit remainingChanged();
    }
    emit recordChanged();
    emit textsChanged();
}

void UndoToastModel::step()
{
    if (m_tenthsLeft <= 0)
        return;
    --m_tenthsLeft;
    emit remainingChanged();
    if (m_tenthsLeft > 0)
        return;
    m_ticks.stop();
    dismiss();
}

} // namespace qm
