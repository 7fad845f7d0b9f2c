// SPDX-License-Identifier: GPL-3.0-or-later
#include "TechnicalRecordSettingsModel.h"

#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "TelemetryQueueSheetModel.h"
#include "core/settings/AppSettings.h"
#include "ui/InterfaceLanguage.h"

#include <utility>

namespace qm {

// Connects the technical record's section to the app settings and to the functions passed in
// Record. A change of the switch, the interface language or the observed count ends in the one
// signal changed(), upon which bindings read the switch and the subtitle anew. The sheet model is
// made once, here, and only if there is a record to show, so canShowRecord() holds for the
// object's whole life.
TechnicalRecordSettingsModel::TechnicalRecordSettingsModel(AppSettings& settings, Record record, QObject* parent)
    : QObject(parent), m_settings(settings), m_record(std::move(record))
{
    connect(&m_settings, &AppSettings::betaTelemetryEnabledChanged, this, &TechnicalRecordSettingsModel::changed);
    InterfaceLanguage::followChanges(this, &TechnicalRecordSettingsModel::changed);
    // The checks read m_record because the parameter has been moved from by now.
    if (m_record.observeCount)
        m_record.observeCount(this, [this] { emit changed(); });
    if (m_record.shown)
        m_sheet = new TelemetryQueueSheetModel(m_record.shown, this);
}

bool TechnicalRecordSettingsModel::keepRecord() const
{
    return m_settings.betaTelemetryEnabled();
}

void TechnicalRecordSettingsModel::setKeepRecord(bool on)
{
    // The record takes events only once the notice counts as shown; turning
    // it off leaves that mark alone.
    if (on)
        m_settings.setBetaNoticeShown(true);
    // Comes after the notice mark, so whoever reacts to the switch finds the mark already set.
    m_settings.setBetaTelemetryEnabled(on);
}

QString TechnicalRecordSettingsModel::recordSubtitle() const
{
    // Without a counter the record reads as empty.
    const int count = m_record.count ? m_record.count() : 0;
    if (count < 1)
        return localized(QStringLiteral("Nothing recorded yet."));
    return localizedCount(QStringLiteral("%d entries on this computer"), count)
        .replace(QStringLiteral("%d"), QString::number(count));
}

void TechnicalRecordSettingsModel::showRecord()
{
    if (m_sheet)
        emit sheetRequested();
}

void TechnicalRecordSettingsModel::reportProblem()
{
    if (m_record.reportProblem)
        m_record.reportProblem();
}

} // namespace qm
