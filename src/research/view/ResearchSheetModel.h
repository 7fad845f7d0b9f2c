// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchAddSourcesEditor.h"
#include "research/view/ResearchDossierListModel.h"
#include "research/view/ResearchMetadataEditor.h"
#include "research/view/ResearchModal.h"
#include "research/view/ResearchPasteEditor.h"
#include "research/view/ResearchRenameEditor.h"
#include "research/view/ResearchSourceReader.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

class ResearchEditorSheet;
class ResearchStore;
class ResearchWorkspaceSelection;

// The workspace's one sheet: which it is, and its content made from the
// store's records when it opens. Main thread only.
class ResearchSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(QString modalKind READ modalKind NOTIFY modalChanged)
    Q_PROPERTY(QString modalID READ modalID NOTIFY modalChanged)
    Q_PROPERTY(ResearchDossierListModel* sourceUsage READ sourceUsage CONSTANT)
    Q_PROPERTY(ResearchPasteEditor* pasteEditor READ pasteEditor NOTIFY modalChanged)
    Q_PROPERTY(ResearchRenameEditor* renameEditor READ renameEditor NOTIFY modalChanged)
    Q_PROPERTY(ResearchMetadataEditor* metadataEditor READ metadataEditor NOTIFY modalChanged)
    Q_PROPERTY(ResearchAddSourcesEditor* addSourcesEditor READ addSourcesEditor NOTIFY modalChanged)
    Q_PROPERTY(ResearchSourceReader* sourceReader READ sourceReader NOTIFY modalChanged)

public:
    // Opens a source's saved original (the reader's "Open original").
    using OriginalOpening = std::function<void(const QUuid& sourceID)>;

    ResearchSheetModel(ResearchWorkspaceSelection& selection, OriginalOpening openOriginal, QObject* parent = nullptr);
    ~ResearchSheetModel() override;

    const std::optional<ResearchModal>& modal() const { return m_modal; }
    void setModal(std::optional<ResearchModal> modal);
    QString modalKind() const { return m_modal ? m_modal->kindName() : QString(); }
    QString modalID() const { return m_modal ? m_modal->id() : QString(); }
    ResearchDossierListModel* sourceUsage() { return &m_sourceUsage; }
    ResearchPasteEditor* pasteEditor() const;
    ResearchRenameEditor* renameEditor() const;
    ResearchMetadataEditor* metadataEditor() const;
    ResearchAddSourcesEditor* addSourcesEditor() const;
    ResearchSourceReader* sourceReader() const;
    // The reader on a source from its start ("Read full source"), or on a
    // passage with exactly its range selected ("Read in full source").
    Q_INVOKABLE void openSourceReader(const QString& sourceID);
    Q_INVOKABLE void openPassageInSource(const QString& evidenceID);
    Q_INVOKABLE void closeModal() { setModal(std::nullopt); }
    Q_INVOKABLE void openUsingResearch(const QString& dossierID);
    // The list of researches using a source follows the saved researches while it shows.
    void refreshSourceUsage();

signals:
    void modalChanged();

private:
    void makeSheetContent();

    ResearchWorkspaceSelection& m_selection;
    ResearchStore* m_store;
    OriginalOpening m_openOriginal;
    std::optional<ResearchModal> m_modal;
    QPointer<ResearchEditorSheet> m_sheet;
    QPointer<ResearchSourceReader> m_reader;
    ResearchDossierListModel m_sourceUsage{this};
};

} // namespace qm
