// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchOpenPanel.h"
#include "research/view/ResearchSavePanel.h"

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
// cannot be picked. The same dialog asks where an export is saved. Main
// thread only.
class FileResearchOpenPanel : public QObject, public ResearchOpenPanel, public ResearchSavePanel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")
    Q_PROPERTY(QString title READ title NOTIFY requestChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY requestChanged)
    Q_PROPERTY(bool multiple READ multiple NOTIFY requestChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY requestChanged)
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY requestChanged)
    Q_PROPERTY(QUrl suggestedFolder READ suggestedFolder NOTIFY requestChanged)

public:
    using QObject::QObject;

    void choose(Purpose purpose, ResearchOpenPanel::Answer answer) override;
    void chooseSaveLocation(Format format, const QString& suggestedName, ResearchSavePanel::Answer answer) override;

    QString title() const;
    QStringList nameFilters() const;
    bool multiple() const { return !m_saving && m_purpose == Purpose::documents; }
    bool saving() const { return m_saving; }
    // The proposed name in the user's documents folder.
    QUrl suggestedFile() const;
    QUrl suggestedFolder() const;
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
    ResearchOpenPanel::Answer m_answer;
    bool m_saving = false;
    Format m_saveFormat = Format::json;
    QString m_suggestedName;
    ResearchSavePanel::Answer m_saveAnswer;
    std::function<void()> m_unavailable;
};

} // namespace qm
