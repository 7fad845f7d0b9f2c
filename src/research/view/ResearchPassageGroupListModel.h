// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchEvidenceGrouping.h"
#include "research/view/ResearchEvidenceCardListModel.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The groups on the passages pane's page: each a run of neighbouring passages
// of one source, named by its source and where it lies. Only this page's
// groups are rows, so a research of any size makes at most one page of them.
class ResearchPassageGroupListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Row {
        ResearchEvidenceGrouping::Group group;
        QString sourceName;
        QString locator; // empty: no locator line
        QString header;  // "%d nearby passages", filled
        ResearchEvidenceCardListModel* cards = nullptr; // owned by the workspace
        bool isExpanded = false;
        bool operator==(const Row& other) const = default;
    };

    enum Role {
        GroupIDRole = Qt::UserRole + 1,
        ObjectNameRole,
        SourceNameRole,
        LocatorRole,
        PassageCountRole,
        IsSingleRole,
        FirstPassageIDRole,
        HeaderRole,
        SourceLineRole,
        FirstQuoteRole,
        CardsRole,
        IsExpandedRole
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_rows.size()); }

    // The same groups in the same order change in place, so the list keeps its delegates.
    void setRows(std::vector<Row> rows);
    const std::vector<Row>& rows() const { return m_rows; }

    // The source's name, then " · " and the group's locator when it has one.
    static QString sourceLine(const Row& row);

signals:
    void countChanged();

private:
    std::vector<Row> m_rows;
};

} // namespace qm
