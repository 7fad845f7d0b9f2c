// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchEvidenceGrouping.h"
#include "research/view/ResearchPassageFilters.h"
#include "research/view/ResearchPassageList.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <optional>

namespace qm {

class ResearchDeletionQuestion;
class ResearchStore;
class ResearchWorkspaceSelection;

// The passages pane of the selected research: its filters, the list they
// leave with its page of groups and each group's page of passages, and the
// matching passages' bulk actions. Main thread only.
class ResearchPassagesPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(QString evidenceQuery READ evidenceQuery WRITE setEvidenceQuery NOTIFY changed)
    Q_PROPERTY(QString evidenceSourceID READ evidenceSourceIDRaw WRITE setEvidenceSourceIDRaw NOTIFY changed)
    Q_PROPERTY(QString relationFilter READ relationFilter WRITE setRelationFilter NOTIFY changed)
    Q_PROPERTY(QString inclusionFilter READ inclusionFilter WRITE setInclusionFilter NOTIFY changed)
    Q_PROPERTY(QVariantList sourceFilterOptions READ sourceFilterOptions NOTIFY changed)
    Q_PROPERTY(QString passagesCountLine READ passagesCountLine NOTIFY changed)
    Q_PROPERTY(QString passagesInclusionLine READ passagesInclusionLine NOTIFY changed)
    Q_PROPERTY(bool hasDisplayedPassages READ hasDisplayedPassages NOTIFY changed)
    Q_PROPERTY(QString passagesEmptyText READ passagesEmptyText NOTIFY changed)
    Q_PROPERTY(bool showsNoMatchNotice READ showsNoMatchNotice NOTIFY changed)
    Q_PROPERTY(bool canUseMatchingActions READ canUseMatchingActions NOTIFY changed)
    Q_PROPERTY(bool showsGroupPager READ showsGroupPager NOTIFY changed)
    Q_PROPERTY(QString groupPagerText READ groupPagerText NOTIFY changed)
    Q_PROPERTY(bool canShowPreviousGroupPage READ canShowPreviousGroupPage NOTIFY changed)
    Q_PROPERTY(bool canShowNextGroupPage READ canShowNextGroupPage NOTIFY changed)

public:
    static constexpr int groupsPerPage = 30;
    static constexpr int passagesPerGroupPage = 20;

    ResearchPassagesPaneModel(ResearchWorkspaceSelection& selection, ResearchDeletionQuestion& deletion,
                              QObject* parent = nullptr);

    // --- the pane's state, for the panes that read it ---
    int evidenceGroupPage() const { return m_evidenceGroupPage; }
    const std::map<QUuid, int>& evidencePagesByGroup() const { return m_evidencePagesByGroup; }
    const ResearchPassageList& passageList() const { return m_passageList; }
    ResearchPassageFilters passageFilters() const;

    // --- filters ---
    QString evidenceQuery() const { return m_evidenceQuery; }
    void setEvidenceQuery(const QString& query);
    std::optional<QUuid> evidenceSourceID() const { return m_evidenceSourceID; }
    void setEvidenceSourceID(std::optional<QUuid> id);
    QString evidenceSourceIDRaw() const;
    void setEvidenceSourceIDRaw(const QString& raw);
    QString relationFilter() const { return m_relationFilter; }
    void setRelationFilter(const QString& value);
    QString inclusionFilter() const { return m_inclusionFilter; }
    void setInclusionFilter(const QString& value);
    // "All sources" and then the research's sources, as {label, value} rows.
    QVariantList sourceFilterOptions() const;
    Q_INVOKABLE void clearPassageFilters();

    // --- the list and its page of groups ---
    QString passagesCountLine() const;
    QString passagesInclusionLine() const;
    bool hasDisplayedPassages() const { return !m_passageList.displayed.empty(); }
    QString passagesEmptyText() const;
    bool showsNoMatchNotice() const { return hasDisplayedPassages() && m_passageList.matching.empty(); }
    bool canUseMatchingActions() const;
    bool showsGroupPager() const { return m_passageList.showsPager(); }
    QString groupPagerText() const;
    bool canShowPreviousGroupPage() const { return m_passageList.hasPreviousPage(); }
    bool canShowNextGroupPage() const { return m_passageList.hasNextPage(); }
    Q_INVOKABLE void setGroupPage(int page);
    Q_INVOKABLE void showPreviousGroupPage() { setGroupPage(static_cast<int>(m_passageList.currentPage()) - 1); }
    Q_INVOKABLE void showNextGroupPage() { setGroupPage(static_cast<int>(m_passageList.currentPage()) + 1); }
    // Every matching passage on every page, in one write.
    Q_INVOKABLE void setMatchingInclusion(bool included);
    Q_INVOKABLE void requestDeleteMatching();

    // --- each group's page of passages ---
    // Whether an open group of more than twenty shows page controls, and their state.
    Q_INVOKABLE QVariantMap groupPager(const QString& groupID) const;
    Q_INVOKABLE void setGroupPassagePage(const QString& groupID, int page);
    // The group of the list with this id, or none.
    const ResearchEvidenceGrouping::Group* groupWithID(const QUuid& id) const;
    // The passages of `group` its current page shows.
    ResearchEvidenceGrouping::IndexRange groupPassageRange(const ResearchEvidenceGrouping::Group& group) const;

    // --- what the workspace asks of the pane ---
    // Shows the pane on the page of the group and the group's page of the passage, without telling anyone.
    void revealPlace(qsizetype groupIndex, const QUuid& groupID, qsizetype indexInGroup);
    // The filters back to all passages; told to nobody.
    void resetFilters();
    // Filters and pages as a newly selected research shows them; told to nobody.
    void resetForSelection();
    // Makes the list again from the store.
    void refreshPassages();

signals:
    void changed();

private:
    void resetPaging();
    void logShownPassages();

    ResearchWorkspaceSelection& m_selection;
    ResearchStore* m_store;
    ResearchDeletionQuestion& m_deletion;
    QString m_evidenceQuery;
    std::optional<QUuid> m_evidenceSourceID;
    QString m_relationFilter = QStringLiteral("all");
    QString m_inclusionFilter = QStringLiteral("all");
    int m_evidenceGroupPage = 0;
    std::map<QUuid, int> m_evidencePagesByGroup;
    ResearchPassageList m_passageList;
    QString m_lastPassagesLine;
};

} // namespace qm
