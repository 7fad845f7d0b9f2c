// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchOpenPanel.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

// The system's open dialog, drawn by the workspace's QML (a FileDialog,
// through the desktop portal where one runs): `choose` publishes the title,
// the filters and whether several files may be picked and asks the view to
// open it; the view hands the choice back through `accept` or `reject`, or
// reports through `unavailable` that the dialog could not be loaded, which
// ends the question with the message given to `setUnavailableHandler`.
// Linux dialogs know no document packages, so a folder-shaped document
// cannot be picked. Main thread only.
class FileResearchOpenPanel : public QObject, public ResearchOpenPanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")
    Q_PROPERTY(QString title READ title NOTIFY requestChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requestChanged)
    Q_PROPERTY(bool multiple READ multiple NOTIFY requestChanged)

public:
    using QObject::QObject;

    void choose(Purpose purpose, Answer answer) override;

    QString title() const;
    QStringList nameFilters() const;
    bool multiple() const { return m_purpose == Purpose::documents; }
    // What a failed load of the dialog says; none: nothing.
    void setUnavailableHandler(std::function<void()> handler) { m_unavailable = std::move(handler); }

    // The document filter: what the research import reads, images included.
    static QStringList documentFilters();

    // The user confirmed `files`; anything but a local file is dropped.
    Q_INVOKABLE void accept(const QList<QUrl>& files);
    Q_INVOKABLE void reject();
    Q_INVOKABLE void unavailable();

signals:
    void requestChanged();
    void openRequested();

private:
    void answer(QStringList paths);

    Purpose m_purpose = Purpose::documents;
    Answer m_answer;
    std::function<void()> m_unavailable;
};

} // namespace qm
