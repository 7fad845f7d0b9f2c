// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchCountCardListRow.h"
#include "research/view/ResearchCountSourceListModel.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The stored count results of the selected research, newest first: the
// quoted term, whether case mattered, the total and one label and count per
// counted source.
class ResearchCountCardListModel : public RowListModel<ResearchCountCardListRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")

public:
    enum Role { CountIDRole = Qt::UserRole + 1, TermRole, CaseRole, TotalRole, SourcesRole };
    using Row = ResearchCountCardListRow;

    explicit ResearchCountCardListModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;

    void setRows(std::vector<Row> rows);

private:
    // One list of source lines per card, made with the cards, owned here.
    std::vector<ResearchCountSourceListModel*> m_sources;
};

} // namespace qm
