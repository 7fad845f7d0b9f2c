// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/capture/RunningAppEntry.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "services/view/RunningAppListModel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The application audio picker: the programs that play sound, filtered by a
// search text, and the choice of one of them (or of the whole system) handed
// to the capture controller. The list is read when the sheet is shown and not
// refreshed while it stays open. Main thread.
class AppAudioPickerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the view that presents the picker")
    Q_PROPERTY(SystemAudioCaptureController* controller READ controller CONSTANT)
    Q_PROPERTY(RunningAppListModel* apps READ apps CONSTANT)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

public:
    explicit AppAudioPickerViewModel(SystemAudioCaptureController& controller, QObject* parent = nullptr);

    SystemAudioCaptureController* controller() const { return &m_controller; }
    RunningAppListModel* apps() { return &m_filtered; }

    QString query() const { return m_query; }
    void setQuery(const QString& query);

    // Reads the running programs anew; the sheet calls it each time it is shown.
    Q_INVOKABLE void reload();
    // Toggles capture of the program in `row` of the filtered list; closes the
    // sheet once the controller is done.
    Q_INVOKABLE void pick(int row);
    // Toggles capture of the whole system; closes the sheet once it is done.
    Q_INVOKABLE void recordEverything();
    Q_INVOKABLE void close();

signals:
    void queryChanged();
    void textsChanged();
    // The sheet should close.
    void closeRequested();

private:
    void applyFilter();

    SystemAudioCaptureController& m_controller;
    QList<RunningAppEntry> m_all;
    RunningAppListModel m_filtered{this};
    QString m_query;
};

} // namespace qm
