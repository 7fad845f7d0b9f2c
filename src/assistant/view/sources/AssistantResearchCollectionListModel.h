// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantResearchCollectionListRow.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The saved research collections as the research sources sheet lists them:
// each with its title, its detail line (an exact count or the number of saved
// passages) and whether it is the chat's collection.
class AssistantResearchCollectionListModel : public RowListModel<AssistantResearchCollectionListRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research sources sheet's model")

public:
    using Row = AssistantResearchCollectionListRow;
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, DetailRole, InThisChatRole };

    explicit AssistantResearchCollectionListModel(QObject* parent = nullptr);

    void setRows(std::vector<Row> rows);
};

} // namespace qm
