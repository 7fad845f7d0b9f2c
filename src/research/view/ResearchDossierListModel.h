// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchDossierListRow.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// Research as the workspace lists it: the saved-research rows (title, the
// passage or exact-count summary, whether it is the selected one) and the
// research that uses a source in the source-usage sheet.
class ResearchDossierListModel : public RowListModel<ResearchDossierListRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the research workspace")

public:
    enum Role { DossierIDRole = Qt::UserRole + 1, TitleRole, SummaryRole, SelectedRole };
    using Row = ResearchDossierListRow;

    explicit ResearchDossierListModel(QObject* parent = nullptr);

    // The same research in the same order changes in place.
    void setRows(std::vector<Row> rows);
};

} // namespace qm
