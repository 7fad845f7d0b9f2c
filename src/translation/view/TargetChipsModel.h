// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/RowListModel.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The chosen output languages as chips, sorted by code: each chip's code,
// display name and the accessible name of its remove action.
class TargetChipsModel : public RowListModel<QString> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the files panel")

public:
    enum Role { CodeRole = Qt::UserRole + 1, DisplayNameRole, RemoveLabelRole };

    explicit TargetChipsModel(QObject* parent = nullptr);

    // Resets only when the codes changed.
    void setCodes(const QStringList& sortedCodes);
};

} // namespace qm
