// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchActivityStripModel.h"
#include "research/view/ResearchAnalysisPaneModel.h"
#include "research/view/ResearchDeletionQuestion.h"
#include "research/view/ResearchExactCountsModel.h"
#include "research/view/ResearchExporter.h"
#include "research/view/ResearchFindModel.h"
#include "research/view/ResearchHeaderModel.h"
#include "research/view/ResearchOverviewPaneModel.h"
#include "research/view/ResearchPane.h"
#include "research/view/ResearchPassageCardsModel.h"
#include "research/view/ResearchPassagesPaneModel.h"
#include "research/view/ResearchSheetModel.h"
#include "research/view/ResearchSidebarModel.h"
#include "research/view/ResearchWorkspaceSelection.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

class HelpWindowControl;
class ResearchOpenPanel;
class ResearchOriginalOpener;
class ResearchSavePanel;

// The research workspace's frame over its sections: the strip, the sidebar
// and form, the header, the overview with its exact counts and find in
// sources, the passages pane and its cards, the analysis pane, the one sheet, the one deletion
// question and the export. The workspace keeps the selection the sections
// share, wires them to the store's changes and brings a passage into view.
// Every record lives in the research store; the sections keep only what the
// view shows and hand every change to the store. Work that answers late
// re-reads the selection when it answers, so a result for a research the
// user has left is dropped. Main thread only.
class ResearchWorkspaceViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace window")

    // Frame and error row.
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool canContactSupport READ canContactSupport CONSTANT)
    // The selection.
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(QString selectedPane READ selectedPaneRaw WRITE setSelectedPaneRaw NOTIFY changed)
    Q_PROPERTY(QStringList availablePanes READ availablePanes CONSTANT)
    // The sections.
    Q_PROPERTY(ResearchActivityStripModel* activity READ activity CONSTANT)
    Q_PROPERTY(ResearchSidebarModel* sidebar READ sidebar CONSTANT)
    Q_PROPERTY(ResearchHeaderModel* header READ header CONSTANT)
    Q_PROPERTY(ResearchOverviewPaneModel* overview READ overview CONSTANT)
    Q_PROPERTY(ResearchExactCountsModel* counts READ counts CONSTANT)
    Q_PROPERTY(ResearchFindModel* find READ find CONSTANT)
    Q_PROPERTY(ResearchPassagesPaneModel* passages READ passages CONSTANT)
    Q_PROPERTY(ResearchPassageCardsModel* passageCards READ passageCards CONSTANT)
    Q_PROPERTY(ResearchAnalysisPaneModel* analysis READ analysis CONSTANT)
    Q_PROPERTY(ResearchSheetModel* sheet READ sheet CONSTANT)
    Q_PROPERTY(ResearchDeletionQuestion* deletion READ deletion CONSTANT)
    Q_PROPERTY(ResearchExporter* exporter READ exporter CONSTANT)

public:
    using SearchDone = ResearchFindModel::SearchDone;
    using SearchRunner = ResearchFindModel::SearchRunner;

    struct Environment {
        ResearchStore* store = nullptr; // required
        // The current chat's attachments, offered as sources; empty: opened without a chat.
        std::vector<ResearchStore::AttachmentSource> attachments;
        std::optional<QUuid> initialEvidenceID;
        ResearchOpenPanel* openPanel = nullptr;           // none: the import buttons open nothing
        ResearchSavePanel* savePanel = nullptr;           // none: nothing is exported
        ResearchOriginalOpener* originalOpener = nullptr; // none: originals are not opened
        HelpWindowControl* helpWindow = nullptr;          // none: no "Contact support"
        std::function<QDateTime()> now;                   // empty: the current UTC time
        SearchRunner search;                              // empty: the store's pool
    };

    explicit ResearchWorkspaceViewModel(Environment environment, QObject* parent = nullptr);
    ~ResearchWorkspaceViewModel() override;

    ResearchStore& store() const { return *m_store; }

    // --- frame ---
    bool isLoaded() const;
    bool isBusy() const;
    QString errorMessage() const;
    bool canContactSupport() const { return m_helpWindow != nullptr; }

    // The screen appeared: loads the store, decides the form and queues the passage handed over.
    Q_INVOKABLE void loadOnAppear();
    Q_INVOKABLE void dismissError();
    Q_INVOKABLE void contactSupport();
    // "Done", the title bar's close and Escape: closes once pending notes are saved.
    Q_INVOKABLE void closeWorkspace();
    // A link opened in the detail column, as written; true when it brought a
    // passage into view. Nothing else is ever opened.
    Q_INVOKABLE bool handlePassageLink(const QString& link);
    bool focusPassage(const QUuid& evidenceID);
    // The passages pane on the passage's page of groups and its group's page,
    // with the group and the passage open.
    void revealPassage(qsizetype groupIndex, const QUuid& groupID, qsizetype indexInGroup, const QUuid& evidenceID);
    void resetForSelectedDossier();
    // Hands over a passage to show (opening the workspace again with one).
    void setPendingFocusEvidenceID(std::optional<QUuid> id);
    std::optional<QUuid> pendingFocusEvidenceID() const { return m_pendingFocusEvidenceID; }
    // A source's saved original, from its row or from the reader.
    Q_INVOKABLE void openOriginalDocument(const QString& sourceID);
    // Where a named part of the view sits in the window, logged for scripts that drive it.
    Q_INVOKABLE void reportPlacement(const QString& part, qreal x, qreal y, qreal width, qreal height);

    // --- the selection ---
    bool hasSelection() const { return m_selection.selectedDossier().has_value(); }
    ResearchPane selectedPane() const { return m_selection.pane(); }
    void setSelectedPane(ResearchPane pane) { m_selection.setPane(pane); }
    QString selectedPaneRaw() const { return rawValue(m_selection.pane()); }
    void setSelectedPaneRaw(const QString& raw);
    // The panes whose views this build has; the others are added with them.
    QStringList availablePanes() const
    {
        return {rawValue(ResearchPane::overview), rawValue(ResearchPane::passages), rawValue(ResearchPane::analysis)};
    }

    // --- the sections ---
    ResearchActivityStripModel* activity() { return &m_activity; }
    ResearchSidebarModel* sidebar() { return &m_sidebar; }
    ResearchHeaderModel* header() { return &m_header; }
    ResearchOverviewPaneModel* overview() { return &m_overview; }
    ResearchExactCountsModel* counts() { return &m_counts; }
    ResearchFindModel* find() { return &m_find; }
    ResearchPassagesPaneModel* passages() { return &m_passages; }
    ResearchPassageCardsModel* passageCards() { return &m_cards; }
    ResearchAnalysisPaneModel* analysis() { return &m_analysis; }
    ResearchSheetModel* sheet() { return &m_sheet; }
    ResearchDeletionQuestion* deletion() { return &m_deletion; }
    ResearchExporter* exporter() { return &m_exporter; }

signals:
    void changed();
    // The notes are saved: the window closes.
    void closeRequested();
    // Scroll the passages pane to this passage (a passage id in text form).
    void scrollToPassageRequested(const QString& evidenceID);

private:
    void wireSections();
    std::optional<ResearchDossier> holderOf(const QUuid& evidenceID) const;
    // Brings the passage into view on the main thread's next turn, if the research still shows then.
    bool queueReveal(const ResearchDossier& dossier, const QUuid& evidenceID);
    void storeChanged();
    void watchSelectedSourceIDs();
    void refreshLists();

    QPointer<ResearchStore> m_store;
    std::optional<QUuid> m_initialEvidenceID;
    ResearchOriginalOpener* m_originalOpener;
    HelpWindowControl* m_helpWindow;
    bool m_loadStarted = false;
    std::optional<QUuid> m_pendingFocusEvidenceID;

    // What the change handlers compare with.
    std::optional<QUuid> m_watchedSelection;
    std::optional<std::vector<QUuid>> m_watchedSourceIDs;

    // The sections, each made after those it hands work to.
    ResearchWorkspaceSelection m_selection;
    ResearchDeletionQuestion m_deletion{m_selection, this};
    ResearchSheetModel m_sheet;
    ResearchFindModel m_find;
    ResearchExactCountsModel m_counts{m_selection, m_find, m_deletion, this};
    ResearchActivityStripModel m_activity;
    ResearchHeaderModel m_header{m_selection, m_sheet, m_deletion, this};
    ResearchOverviewPaneModel m_overview{m_selection, this};
    ResearchPassagesPaneModel m_passages{m_selection, m_deletion, this};
    ResearchPassageCardsModel m_cards{m_selection, m_passages, m_deletion, this};
    ResearchAnalysisPaneModel m_analysis{m_selection, m_passages, m_deletion, this};
    ResearchSidebarModel m_sidebar;
    ResearchExporter m_exporter;
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Research")};
};

} // namespace qm
