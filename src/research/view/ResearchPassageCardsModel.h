// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchEvidence.h"
#include "research/view/ResearchEvidenceCardListModel.h"
#include "research/view/ResearchPassageGroupListModel.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <vector>

namespace qm {

class ResearchDeletionQuestion;
class ResearchPassagesPaneModel;
class ResearchStore;
class ResearchWorkspaceSelection;

// The passage cards of the passages pane: the page's group rows, what each
// card shows, the open groups and passages, and each card's edits handed to
// the store. Main thread only.
class ResearchPassageCardsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(ResearchPassageGroupListModel* passageGroups READ passageGroups CONSTANT)
    Q_PROPERTY(bool canEditPassages READ canEditPassages NOTIFY changed)

public:
    ResearchPassageCardsModel(ResearchWorkspaceSelection& selection, const ResearchPassagesPaneModel& passages,
                              ResearchDeletionQuestion& deletion, QObject* parent = nullptr);
    ~ResearchPassageCardsModel() override;

    const QSet<QUuid>& expandedGroups() const { return m_expandedGroups; }
    const QSet<QUuid>& expandedPassages() const { return m_expandedPassages; }
    ResearchPassageGroupListModel* passageGroups() { return &m_passageGroups; }
    // The store takes edits unless it is busy with other work than saving them.
    bool canEditPassages() const;
    // The cards a group shows now: its lone passage, or the page of an open
    // group's passages; each a map of what the card draws.
    Q_INVOKABLE QVariantList groupCards(const QString& groupID) const;
    Q_INVOKABLE bool isGroupExpanded(const QString& groupID) const;
    Q_INVOKABLE void setGroupExpanded(const QString& groupID, bool expanded);
    Q_INVOKABLE void setPassageExpanded(const QString& evidenceID, bool expanded);
    void expandPassage(const QUuid& id) { m_expandedPassages.insert(id); }
    // One complete edit of a passage's note, tags and inclusion.
    Q_INVOKABLE void stagePassage(const QString& evidenceID, const QString& note, const QStringList& tags,
                                  bool isIncluded);
    Q_INVOKABLE QStringList parseTags(const QString& text) const;
    Q_INVOKABLE QString syncTagsText(const QString& tagsText, const QStringList& tags) const;
    Q_INVOKABLE void requestPassageDeletion(const QString& evidenceID);

    // Opens the passage and its group, without telling anyone.
    void reveal(const QUuid& groupID, const QUuid& evidenceID);
    // No group or passage open, for a newly selected research; told to nobody.
    void resetForSelection();
    // Deleted passages are no longer open.
    void forgetPassages(const std::vector<QUuid>& evidenceIDs);
    // Makes the page's group rows and their cards again from the passages pane's list.
    void refreshGroups();

signals:
    void changed();

private:
    // A group's row on the page, its cards made with it.
    ResearchPassageGroupListModel::Row groupRow(const ResearchEvidenceGrouping::Group& group);
    QVariantMap cardOf(const ResearchEvidence& passage) const;
    ResearchEvidenceCardListModel* cardModelFor(const QUuid& groupID);

    ResearchWorkspaceSelection& m_selection;
    ResearchStore* m_store;
    const ResearchPassagesPaneModel& m_passages;
    ResearchDeletionQuestion& m_deletion;
    QSet<QUuid> m_expandedGroups;
    QSet<QUuid> m_expandedPassages;
    std::map<QUuid, std::unique_ptr<ResearchEvidenceCardListModel>> m_cardModels;
    ResearchPassageGroupListModel m_passageGroups{this};
};

} // namespace qm
