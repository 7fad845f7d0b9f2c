// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class TechnicalRecordControl;

// The technical record sheet: every event the record holds, one line each,
// and "Delete these". It keeps nothing of its own: the text and the button
// follow the record while the sheet is open. Main thread.
class TelemetryQueueSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the pane that presents the sheet")
    Q_PROPERTY(QString recordText READ recordText NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)

public:
    // No record: it reads as empty.
    explicit TelemetryQueueSheetModel(std::shared_ptr<TechnicalRecordControl> record, QObject* parent = nullptr);

    QString recordText() const;
    bool canDelete() const;

    // Deletes the record at once, without asking.
    Q_INVOKABLE void deleteRecord();
    // "Close" and Escape.
    Q_INVOKABLE void close();

signals:
    void changed();
    void closeRequested();

private:
    std::shared_ptr<TechnicalRecordControl> m_record;
};

} // namespace qm
