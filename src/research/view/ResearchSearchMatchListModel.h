// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/statistics/ResearchTextSearch.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The hits of the find-in-sources page on show: where each is (the source's
// name and its section) and its text with the context around it.
class ResearchSearchMatchListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { MatchIDRole = Qt::UserRole + 1, HeaderRole, BeforeRole, QuoteRole, AfterRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_matches.size()); }

    void setMatches(std::vector<ResearchTextSearch::Match> matches);
    const std::vector<ResearchTextSearch::Match>& matches() const { return m_matches; }
    // "Source · section", or the source's name alone.
    static QString header(const ResearchTextSearch::Match& match);

signals:
    void countChanged();

private:
    std::vector<ResearchTextSearch::Match> m_matches;
};

} // namespace qm
