// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantResearchSourceListRow.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The research library's sources as the research sources sheet lists them:
// each with its title, its author (empty when none) and whether the chat
// works on it. A refresh with the same sources in the same order changes the
// rows in place, so a checkbox keeps its keyboard focus.
class AssistantResearchSourceListModel : public RowListModel<AssistantResearchSourceListRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research sources sheet's model")

public:
    using Row = AssistantResearchSourceListRow;
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, AuthorRole, CheckedRole };

    explicit AssistantResearchSourceListModel(QObject* parent = nullptr);

    void setRows(std::vector<Row> rows);
};

} // namespace qm
