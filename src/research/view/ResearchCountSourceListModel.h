// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchCountSourceListRow.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The per-source lines of one stored count: each counted source's label and
// its count, in the order the count stored them.
class ResearchCountSourceListModel : public RowListModel<ResearchCountSourceListRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a count result's card")

public:
    enum Role { LabelRole = Qt::UserRole + 1, CountRole };
    using Row = ResearchCountSourceListRow;

    explicit ResearchCountSourceListModel(std::vector<Row> rows, QObject* parent = nullptr);
};

} // namespace qm
