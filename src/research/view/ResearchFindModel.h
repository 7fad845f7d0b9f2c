// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchSource.h"
#include "research/repository/ResearchOutcome.h"
#include "research/statistics/ResearchTextSearch.h"
#include "research/view/ResearchSearchMatchListModel.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

class ResearchSheetModel;
class ResearchStore;
class ResearchWorkspaceSelection;

// Find in sources: one page of exact occurrences in the selected research's
// sources, found away from the main thread. A page that answers for a
// research or a set of sources the user has left is dropped. Main thread only.
class ResearchFindModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(bool hasSearchPage READ hasSearchPage NOTIFY changed)
    Q_PROPERTY(QString searchHeading READ searchHeading NOTIFY changed)
    Q_PROPERTY(ResearchSearchMatchListModel* searchMatches READ searchMatches CONSTANT)
    Q_PROPERTY(bool canSearchPrevious READ canSearchPrevious NOTIFY changed)
    Q_PROPERTY(bool canSearchNext READ canSearchNext NOTIFY changed)

public:
    using SearchDone = std::function<void(ResearchOutcome<ResearchTextSearch::Page>)>;
    // Runs one find-in-sources page away from the main thread and answers on it.
    using SearchRunner = std::function<void(const QString& term, std::vector<ResearchSource> sources,
                                            bool caseSensitive, qint64 offset, SearchDone done)>;

    static constexpr qint64 searchPageSize = 50;

    // An empty `search` runs on the store's pool.
    ResearchFindModel(ResearchWorkspaceSelection& selection, ResearchSheetModel& sheet, SearchRunner search,
                      QObject* parent = nullptr);

    bool isSearching() const { return m_isSearching; }
    bool hasSearchPage() const { return m_searchPage.has_value(); }
    const std::optional<ResearchTextSearch::Page>& searchPage() const { return m_searchPage; }
    QString searchHeading() const;
    ResearchSearchMatchListModel* searchMatches() { return &m_searchMatches; }
    bool canSearchPrevious() const;
    bool canSearchNext() const;

    Q_INVOKABLE void searchPrevious();
    Q_INVOKABLE void searchNext();
    // A hit in the reader, exactly the hit selected.
    Q_INVOKABLE void openSearchMatch(const QString& matchID);
    void startSearch(qint64 offset, QString term, bool caseSensitive);
    // Forgets the page and any search still running.
    void clear();

signals:
    void changed();

private:
    void finishSearch(const QUuid& requestID, const std::optional<QUuid>& dossierID,
                      const std::optional<std::vector<QUuid>>& sourceIDs,
                      ResearchOutcome<ResearchTextSearch::Page> outcome);
    void setSearchPage(std::optional<ResearchTextSearch::Page> page);

    ResearchWorkspaceSelection& m_selection;
    ResearchStore* m_store;
    ResearchSheetModel& m_sheet;
    SearchRunner m_search;
    std::optional<ResearchTextSearch::Page> m_searchPage;
    bool m_isSearching = false;
    std::optional<QUuid> m_searchRequestID;
    ResearchSearchMatchListModel m_searchMatches{this};
};

} // namespace qm
