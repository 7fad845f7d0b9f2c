// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TelemetryQueueSheetModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace qm {

class AppSettings;
class TechnicalRecordControl;

// The Transcription pane's "Help us fix it": the switch of the local technical
// record ("telemetry.beta"; switching it on also marks the notice as shown),
// the count of what it holds with "Show" while it is on, and "Report a
// problem", which opens the diagnostics report.
class TechnicalRecordSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the Transcription pane")
    Q_PROPERTY(bool keepRecord READ keepRecord WRITE setKeepRecord NOTIFY changed)
    Q_PROPERTY(QString recordSubtitle READ recordSubtitle NOTIFY changed)
    Q_PROPERTY(bool canShowRecord READ canShowRecord CONSTANT)
    Q_PROPERTY(bool canReport READ canReport CONSTANT)
    Q_PROPERTY(TelemetryQueueSheetModel* sheet READ sheet CONSTANT)

public:
    // What the section works with; an empty member leaves its part out.
    struct Record {
        std::function<int()> count;                                       // pending entries; main thread
        std::function<void(QObject*, std::function<void()>)> observeCount; // calls back on the main thread while the object lives
        std::shared_ptr<TechnicalRecordControl> shown;                    // what the record's sheet shows
        std::function<void()> reportProblem;                              // opens the diagnostics report
    };

    TechnicalRecordSettingsModel(AppSettings& settings, Record record, QObject* parent = nullptr);

    bool keepRecord() const;
    void setKeepRecord(bool on);
    QString recordSubtitle() const;
    bool canShowRecord() const { return m_sheet != nullptr; }
    bool canReport() const { return static_cast<bool>(m_record.reportProblem); }

    // The record's sheet, which the pane presents; none without a record.
    TelemetryQueueSheetModel* sheet() const { return m_sheet; }

    // Asks the pane to present the sheet.
    Q_INVOKABLE void showRecord();
    Q_INVOKABLE void reportProblem();

signals:
    void changed();
    void sheetRequested();

private:
    AppSettings& m_settings;
    Record m_record;
    TelemetryQueueSheetModel* m_sheet = nullptr;
};

} // namespace qm
