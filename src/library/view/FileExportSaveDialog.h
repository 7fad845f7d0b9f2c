// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/ExportSaveDialog.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The system's save dialog, drawn by the action bar's QML (a FileDialog in
// save mode, through the desktop portal where one runs): `ask` publishes the
// proposed name and filters and asks the view to open it; the view hands the
// user's choice back through `accept` or `reject`. Main thread only.
class FileExportSaveDialog : public QObject, public ExportSaveDialog {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the transcript's action bar")
    Q_PROPERTY(QString proposedName READ proposedName NOTIFY requestChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requestChanged)
    // The proposed name in the user's Documents folder, where the dialog
    // starts, or in the home folder when there is no Documents folder.
    Q_PROPERTY(QUrl proposedFile READ proposedFile NOTIFY requestChanged)

public:
    using QObject::QObject;

    void ask(const Request& request, Answer answer) override;

    QString proposedName() const { return m_request.proposedName; }
    QStringList nameFilters() const { return m_request.nameFilters; }
    QUrl proposedFile() const;

    // The user confirmed `file`; anything but a local file counts as nothing chosen.
    Q_INVOKABLE void accept(const QUrl& file);
    // The user closed the dialog.
    Q_INVOKABLE void reject();

signals:
    void requestChanged();
    void openRequested();

private:
    void answer(std::optional<QString> path);

    Request m_request;
    Answer m_answer;
};

} // namespace qm
