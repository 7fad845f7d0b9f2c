// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/DiagnosticsFacts.h"
#include "health/DiagnosticsReport.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

class FileManager;
class HttpClient;
class UserDefaults;
class WorkPool;

// The "What went wrong" sheet: builds the diagnostics report as soon as it is
// shown and offers to copy it, save it as a file, run the connection check
// and, in developer mode with an https upload address, send it. The report is
// built, saved and sent on the work pool its window's root gives it, and the
// outcome comes back only while the sheet lives; nothing leaves the computer
// until one of the buttons is pressed. Main thread.
class DiagnosticsSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the view that presents the sheet")
    Q_PROPERTY(QString report READ report NOTIFY changed)
    Q_PROPERTY(bool building READ building NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(QString sentNote READ sentNote NOTIFY changed)
    Q_PROPERTY(bool sentNoteIsFailure READ sentNoteIsFailure NOTIFY changed)
    Q_PROPERTY(bool copied READ copied NOTIFY changed)
    Q_PROPERTY(bool networkChecked READ networkChecked NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
public:
    struct Environment {
        // The facts for a context, gathered on the main thread.
        std::function<DiagnosticsFacts(const QString& context)> facts;
        QList<DiagnosticsReport::Target> targets;
        // Required for a connection check or an upload; the health root hands
        // in the models' client.
        const HttpClient* client = nullptr;
        FileManager* files = nullptr;       // none: the desktop's
        UserDefaults* defaults = nullptr;   // required
        std::function<void(const QString&)> copyText; // none: the clipboard
        // Required: where the report is built, saved and sent. It outlives
        // the sheet, and its draining stops a connection check or an upload.
        WorkPool* work = nullptr;
    };

    DiagnosticsSheetModel(QString context, Environment environment, QObject* parent = nullptr);

    QString report() const { return m_report; }
    bool building() const { return m_building; }
    bool sending() const { return m_sending; }
    QString sentNote() const { return m_sentNote; }
    bool sentNoteIsFailure() const { return m_sentNoteIsFailure; }
    bool copied() const { return m_copied; }
    bool networkChecked() const { return m_networkChecked; }
    // Send exists only in developer mode with an https upload address.
    bool canSend() const;

    // Builds the report without the connection check (the sheet came on screen).
    Q_INVOKABLE void load();
    Q_INVOKABLE void copyReport();
    Q_INVOKABLE void saveReport();
    Q_INVOKABLE void checkConnection();
    Q_INVOKABLE void sendReport();
    Q_INVOKABLE void close();

signals:
    void changed();
    void dismissRequested();

private:
    void build(bool includeNetwork);
    void setNote(const QString& note, bool failure = false);
    UserDefaults& defaults() const;
    const HttpClient& client() const;

    QString m_context;
    Environment m_environment;
    WorkPool& m_work;
    QString m_report;
    bool m_building = true;
    bool m_sending = false;
    QString m_sentNote;
    bool m_sentNoteIsFailure = false;
    bool m_copied = false;
    bool m_networkChecked = false;
};

} // namespace qm
