// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class ResearchSavePanel;
class ResearchStore;
class ResearchWorkspaceSelection;

// A research leaves as a JSON archive or a Markdown report: the notes are
// saved first, the user picks where, and the file is replaced only whole.
// Main thread only.
class ResearchExporter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

public:
    // No save panel: nothing is exported.
    ResearchExporter(ResearchWorkspaceSelection& selection, ResearchSavePanel* savePanel, QObject* parent = nullptr);

    // The title with "/", ":" and "\\" runs turned into "-", or "Research", plus the extension.
    static QString exportFileName(const QString& title, bool asJSON);
    // "Export as JSON" and "Export as Markdown": saves the notes, asks where, writes the file whole.
    Q_INVOKABLE void exportResearch(bool asJSON);
    bool isWritingExport() const { return m_exportsWriting > 0; }

signals:
    // An export's file was written or failed.
    void exportFinished();

private:
    void exportSelectedResearch(bool asJSON, const std::optional<QUuid>& dossierID);
    void presentExportPanel(bool asJSON);
    void writeExport(bool asJSON, const QString& path);
    void failExport(const QString& cause);

    ResearchWorkspaceSelection& m_selection;
    ResearchStore* m_store;
    ResearchSavePanel* m_savePanel;
    int m_exportsWriting = 0;
};

} // namespace qm
