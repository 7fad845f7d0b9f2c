// SPDX-License-Identifier: GPL-3.0-or-later
#include "TelemetryQueueSheetModel.h"

#include "core/TechnicalRecordText.h"
#include "core/roles/TechnicalRecordControl.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Presents the technical record as text and lets the user clear it. Text and button state are
// computed from the record's state at each read, and changes of the record or of the interface
// language are passed on as changed(), so bindings read again. Closing is only a request, answered
// by whoever presents the sheet.
TelemetryQueueSheetModel::TelemetryQueueSheetModel(std::shared_ptr<TechnicalRecordControl> record, QObject* parent)
    : QObject(parent), m_record(std::move(record))
{
    if (m_record)
        connect(m_record.get(), &TechnicalRecordControl::changed, this, &TelemetryQueueSheetModel::changed);
    // The empty record's sentence is looked up.
    InterfaceLanguage::followChanges(this, &TelemetryQueueSheetModel::changed);
}

QString TelemetryQueueSheetModel::recordText() const
{
    return TechnicalRecordText::text(m_record ? m_record->state().events : QList<TechnicalRecordControl::Event>());
}

bool TelemetryQueueSheetModel::canDelete() const
{
    return m_record && !m_record->state().events.isEmpty();
}

void TelemetryQueueSheetModel::deleteRecord()
{
    // Checked again here because QML can call this whatever the button shows.
    if (canDelete())
        m_record->clear();
}

void TelemetryQueueSheetModel::close()
{
    emit closeRequested();
}

} // namespace qm
