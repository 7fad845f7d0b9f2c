// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

class UserDefaults;

// The beta notice: tells a new user about the local technical record and lets
// them keep it. Until "Got it" sets "telemetry.noticeShown", showing the
// sheet switches "telemetry.beta" off, so the switch always starts off for a
// user who has not confirmed. Main thread.
class BetaNoticeSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the window that presents the notice")
    Q_PROPERTY(bool keepRecord READ keepRecord WRITE setKeepRecord NOTIFY keepRecordChanged)
public:
    explicit BetaNoticeSheetModel(UserDefaults& defaults, QObject* parent = nullptr);
    ~BetaNoticeSheetModel() override;

    bool keepRecord() const;
    void setKeepRecord(bool keep);

    // The sheet came on screen.
    Q_INVOKABLE void shown();
    // Confirms the notice and asks the presenter to close the sheet.
    Q_INVOKABLE void gotIt();

signals:
    void keepRecordChanged();
    void dismissRequested();

private:
    UserDefaults& m_defaults;
    int m_observer = 0;
};

} // namespace qm
