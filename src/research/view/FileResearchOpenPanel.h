// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchOpenPanel.h"
#include "research/view/ResearchSavePanel.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

namespace qm {

// The workspace's question to the application's file dialog: `choose` and
// `chooseSaveLocation` publish the title, the filters, whether several files
// may be picked and the proposed name, and ask for the dialog
// (`openRequested`); whoever shows it hands the choice back through `accept`
// or `reject`, or reports through `unavailable` that no dialog can be shown,
// which ends the question with the message given to `setUnavailableHandler`.
// Linux dialogs know no document packages, so a folder-shaped document
// cannot be picked. The same dialog asks where an export is saved. Main
// thread only.
class FileResearchOpenPanel : public QObject, public ResearchOpenPanel, public ResearchSavePanel {
    Q_OBJECT

public:
    using QObject::QObject;

    void choose(Purpose purpose, ResearchOpenPanel::Answer answer) override;
    void chooseSaveLocation(Format format, const QString& suggestedName, ResearchSavePanel::Answer answer) override;

    QString title() const;
    QStringList nameFilters() const;
    bool multiple() const { return !m_saving && m_purpose == Purpose::documents; }
    bool saving() const { return m_saving; }
    // The name an export proposes; empty for an open question.
    QString suggestedName() const { return m_saving ? m_suggestedName : QString(); }
    // What a failed load of the dialog says; none: nothing.
    void setUnavailableHandler(std::function<void()> handler) { m_unavailable = std::move(handler); }

    // The document filter: what the research import reads, images included.
    static QStringList documentFilters();

    // The user confirmed `files`; anything but a local file is dropped.
    void accept(const QList<QUrl>& files);
    void reject();
    void unavailable();

signals:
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
