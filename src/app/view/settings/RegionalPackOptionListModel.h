// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionalPackOption.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The option rows of the regional packs' card (Off, compact, quality). Main thread.
class RegionalPackOptionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the regional packs' card")

public:
    enum Role { ValueRole = Qt::UserRole + 1, TitleRole, DetailRole, BadgeRole, SelectedRole, DimmedRole, AccessibleValueRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<RegionalPackOption>& options() const { return m_options; }
    // Changes only the rows that differ, so the view keeps its delegates.
    void setOptions(const QList<RegionalPackOption>& options);

private:
    QList<RegionalPackOption> m_options;
};

} // namespace qm
