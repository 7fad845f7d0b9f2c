// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchDossier.h"
#include "research/view/ResearchCountCardListModel.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

class ResearchDeletionQuestion;
class ResearchFindModel;
class ResearchStore;
class ResearchWorkspaceSelection;

// The overview's exact counts: the term and its case, the answer for a count
// topic, the saved counts' cards, and the term handed to find in sources.
// Main thread only.
class ResearchExactCountsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(bool countComplete READ countComplete NOTIFY changed)
    Q_PROPERTY(QString countTopicButtonTitle READ countTopicButtonTitle NOTIFY changed)
    Q_PROPERTY(QString countAnswer READ countAnswer NOTIFY changed)
    Q_PROPERTY(QString countCheckedLine READ countCheckedLine NOTIFY changed)
    Q_PROPERTY(QString countedAtLine READ countedAtLine NOTIFY changed)
    Q_PROPERTY(bool showsZeroSentence READ showsZeroSentence NOTIFY changed)
    Q_PROPERTY(QString term READ term WRITE setTerm NOTIFY changed)
    Q_PROPERTY(bool caseSensitive READ caseSensitive WRITE setCaseSensitive NOTIFY changed)
    Q_PROPERTY(bool canCount READ canCount NOTIFY changed)
    Q_PROPERTY(bool canFind READ canFind NOTIFY changed)
    Q_PROPERTY(bool canFindResult READ canFindResult NOTIFY changed)
    Q_PROPERTY(ResearchCountCardListModel* countCards READ countCards CONSTANT)

public:
    ResearchExactCountsModel(ResearchWorkspaceSelection& selection, ResearchFindModel& find,
                             ResearchDeletionQuestion& deletion, QObject* parent = nullptr);

    bool countComplete() const;
    QString countTopicButtonTitle() const;
    QString countAnswer() const;
    QString countCheckedLine() const;
    QString countedAtLine() const;
    bool showsZeroSentence() const;
    QString term() const { return m_term; }
    void setTerm(const QString& term);
    bool caseSensitive() const { return m_caseSensitive; }
    void setCaseSensitive(bool caseSensitive);
    bool canCount() const;
    bool canFind() const;
    bool canFindResult() const;
    ResearchCountCardListModel* countCards() { return &m_countCards; }
    QString countSourceLabel(const QUuid& sourceID) const;

    Q_INVOKABLE void countTopicTerm();
    Q_INVOKABLE void findResultOccurrences();
    Q_INVOKABLE void runCount();
    Q_INVOKABLE void findOccurrences();
    Q_INVOKABLE void requestCountDeletion(const QString& countID);

    // The selected research's saved counts, newest first.
    void refreshCountCards();
    // The term of the selected research's count topic, or none; told to nobody.
    void fillTermFromTopic();
    // The same term with matching case off, for a newly selected research.
    void resetForSelection();

signals:
    void changed();

private:
    std::optional<ResearchCountResult> selectedMatchingCount() const;

    ResearchWorkspaceSelection& m_selection;
    ResearchStore* m_store;
    ResearchFindModel& m_find;
    ResearchDeletionQuestion& m_deletion;
    QString m_term;
    bool m_caseSensitive = false;
    ResearchCountCardListModel m_countCards{this};
};

} // namespace qm
