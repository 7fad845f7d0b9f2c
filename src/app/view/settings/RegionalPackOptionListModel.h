// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionalPackOption.h"
#include "ui/RowListModel.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The option rows of the regional packs' card (Off, compact, quality). Main thread.
class RegionalPackOptionListModel : public RowListModel<RegionalPackOption> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the regional packs' card")

public:
    enum Role { ValueRole = Qt::UserRole + 1, TitleRole, DetailRole, BadgeRole, SelectedRole, DimmedRole, AccessibleValueRole };

    explicit RegionalPackOptionListModel(QObject* parent = nullptr);

    const std::vector<RegionalPackOption>& options() const { return rows(); }
    // Changes only the rows that differ, so the view keeps its delegates; a
    // different number of rows resets.
    void setOptions(const QList<RegionalPackOption>& options);
};

} // namespace qm
