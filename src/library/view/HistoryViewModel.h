// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/HistoryDetailViewModel.h"
#include "library/view/HistoryViewEnvironment.h"
#include "library/view/LibraryListModel.h"
#include "library/view/LibrarySourceChoicesModel.h"
#include "library/view/PlayerBarModel.h"
#include "library/view/TranscriptActionsModel.h"

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// The library section of the main window: the list of transcripts with its
// search bar, source filter and header actions on the left, and the one
// transcript detail on the right, which is handed the shown item and the
// search text. Deletions go to the store and are disabled while an edit is
// open; choosing another row or leaving the library while an edit is open
// asks "Discard changes?" first. Lives as long as the window; every opening
// of the section starts its view state afresh (`appear`). Main thread only.
class HistoryViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the library section")
    Q_PROPERTY(LibraryListModel* list READ list CONSTANT)
    Q_PROPERTY(HistoryDetailViewModel* detail READ detail CONSTANT)
    Q_PROPERTY(TranscriptActionsModel* actions READ actions CONSTANT)
    Q_PROPERTY(PlayerBarModel* player READ player CONSTANT)
    Q_PROPERTY(LibrarySourceChoicesModel* sourceChoices READ sourceChoices CONSTANT)
    Q_PROPERTY(bool deletionsEnabled READ deletionsEnabled NOTIFY editingChanged)
    Q_PROPERTY(bool showClearConfirm READ showClearConfirm NOTIFY showClearConfirmChanged)
    Q_PROPERTY(bool showDiscardConfirm READ showDiscardConfirm NOTIFY showDiscardConfirmChanged)
    // The store's last failure in its user-facing form; empty when there is none.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(QString clearAllHelp READ clearAllHelp NOTIFY editingChanged)
    Q_PROPERTY(QString meaningValue READ meaningValue NOTIFY meaningChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY textsChanged)

public:
    explicit HistoryViewModel(HistoryViewEnvironment environment, QObject* parent = nullptr);
    ~HistoryViewModel() override;

    LibraryListModel* list() const { return m_list; }
    HistoryDetailViewModel* detail() const { return m_detail; }
    // The detail's action bar and player bar, made beside it.
    TranscriptActionsModel* actions() const { return m_actions; }
    PlayerBarModel* player() const { return m_player; }
    LibrarySourceChoicesModel* sourceChoices() const { return m_sourceChoices; }

    // The section is shown: the query, the source filter, the meaning toggle,
    // the folders and the selection start afresh, then the window's requested
    // item (else the newest) is selected.
    void appear();
    // The window asks for an item while the section is shown.
    void showRequestedItem(const std::optional<QUuid>& id);

    // A row was chosen; with an edit open the choice waits for "Discard changes?".
    Q_INVOKABLE void selectRow(const QString& itemId);
    // Picks an entry of the source menu by its value ("" for all).
    Q_INVOKABLE void chooseSource(const QString& value);

    // Whether the library may be left now; with an edit open it asks
    // "Discard changes?" and answers false, and the window's
    // `continueLeaving` follows once the user discards.
    bool mayLeave();
    Q_INVOKABLE void confirmDiscard();
    Q_INVOKABLE void keepEditing();

    bool deletionsEnabled() const;
    Q_INVOKABLE void deleteItem(const QString& itemId);
    Q_INVOKABLE void deleteFolder(const QString& folderId);
    Q_INVOKABLE QString deleteFolderTitle(const QString& folderId) const;
    Q_INVOKABLE void requestClearAll();
    Q_INVOKABLE void confirmClearAll();
    Q_INVOKABLE void cancelClearAll();

    // Asks the window to choose media to transcribe (`ostrelAddFiles`).
    Q_INVOKABLE void requestAddFiles();
    Q_INVOKABLE void openHistoryFolder();
    Q_INVOKABLE void dismissSaveError();

    // Where a part of the list pane sits in the window ("row 1", "search
    // field"), logged at debug level when it moves, so a script that drives
    // the application under a virtual display can click it.
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow);

    bool showClearConfirm() const { return m_showClearConfirm; }
    bool showDiscardConfirm() const { return m_showDiscardConfirm; }
    QString saveError() const;
    QString clearAllHelp() const;
    QString meaningValue() const;
    QString emptyMessage() const;

signals:
    void editingChanged();
    void showClearConfirmChanged();
    void showDiscardConfirmChanged();
    void saveErrorChanged();
    void meaningChanged();
    void textsChanged();

private:
    // What waits for the answer to "Discard changes?".
    struct PendingChoice {
        std::optional<QUuid> row; // a row to select
        bool leave = false;       // leaving the library
    };

    void connectDetailBars();
    bool editOpen() const;
    void askToDiscard(PendingChoice choice);
    void setShowClearConfirm(bool shown);
    void setShowDiscardConfirm(bool shown);
    void handSelectionToDetail();

    HistoryViewEnvironment m_environment;
    LibraryListModel* m_list = nullptr;
    HistoryDetailViewModel* m_detail = nullptr;
    TranscriptActionsModel* m_actions = nullptr;
    PlayerBarModel* m_player = nullptr;
    LibrarySourceChoicesModel* m_sourceChoices = nullptr;
    bool m_showClearConfirm = false;
    bool m_showDiscardConfirm = false;
    PendingChoice m_pending;
    QHash<QString, QRectF> m_placements;
};

} // namespace qm
