// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchEvidenceCardListModel.h"
#include "research/view/ResearchPassageGroupListRow.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The groups on the passages pane's page: each a run of neighbouring passages
// of one source, named by its source and where it lies. Only this page's
// groups are rows, so a research of any size makes at most one page of them.
class ResearchPassageGroupListModel : public RowListModel<ResearchPassageGroupListRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")

public:
    using Row = ResearchPassageGroupListRow;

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

    explicit ResearchPassageGroupListModel(QObject* parent = nullptr);

    // The same groups in the same order change in place, so the list keeps its delegates.
    void setRows(std::vector<Row> rows);

    // The source's name, then " · " and the group's locator when it has one.
    static QString sourceLine(const Row& row);
};

} // namespace qm
