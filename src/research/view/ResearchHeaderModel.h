// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// Declares an object that QML can read and call but not create, with four read-only properties
// that share one change signal. It works entirely through the selection, the store, the sheet and
// the deletion question, so forward declarations are enough here.
class ResearchDeletionQuestion;
class ResearchSheetModel;
class ResearchStore;
class ResearchWorkspaceSelection;

// The selected research's header: its title, the unsaved-notes notice and
// the actions on the research as a whole. Main thread only.
class ResearchHeaderModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY changed)
    Q_PROPERTY(bool showsUnsavedNotice READ showsUnsavedNotice NOTIFY changed)
    Q_PROPERTY(QString unsavedNoticeText READ unsavedNoticeText NOTIFY changed)
    Q_PROPERTY(bool showsRetrySaving READ showsRetrySaving NOTIFY changed)

public:
    ResearchHeaderModel(ResearchWorkspaceSelection& selection, ResearchSheetModel& sheet,
                        ResearchDeletionQuestion& deletion, QObject* parent = nullptr);

    QString selectedTitle() const;
    bool showsUnsavedNotice() const;
    QString unsavedNoticeText() const;
    // Implies showsUnsavedNotice(): the retry never appears without the notice.
    bool showsRetrySaving() const;
    Q_INVOKABLE void renameResearch();
    Q_INVOKABLE void addSourcesToResearch();
    Q_INVOKABLE void requestResearchDeletion();
    Q_INVOKABLE void retrySaving();

signals:
    // Serves all four properties, so one emission makes QML read each of them again.
    void changed();

private:
    // The referenced objects aren't owned and must outlive this one.
    ResearchWorkspaceSelection& m_selection;
    // Taken from the selection in the constructor, so both refer to the same store.
    ResearchStore* m_store;
    ResearchSheetModel& m_sheet;
    ResearchDeletionQuestion& m_deletion;
};

} // namespace qm
