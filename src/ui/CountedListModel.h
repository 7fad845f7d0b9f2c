// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QVariantMap>

namespace qm {

// A list model as the views read it: how many rows it has (`count`, which a
// ListView's surroundings bind to) and one row's values by role name (`get`,
// for a delegate's action that needs a row other than its own).
class CountedListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }
    // The row's values keyed by role name; empty for a row that is not there.
    Q_INVOKABLE QVariantMap get(int row) const;

signals:
    void countChanged();
};

} // namespace qm
