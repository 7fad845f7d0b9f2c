// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/view/OfferedModelRow.h"
#include "ui/RowListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The rows of the model sheet: each built-in model the engine admits here,
// with its title, second line and whether it is the selected one.
class OfferedModelsModel : public RowListModel<OfferedModelRow> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the model download controller")

public:
    enum Role { ModelIdRole = Qt::UserRole + 1, TitleRole, DetailRole, SelectedRole };
    using Row = OfferedModelRow;

    explicit OfferedModelsModel(QObject* parent = nullptr);

    // Resets only when the rows changed.
    void setRows(const QList<Row>& rows);
};

} // namespace qm
