// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CountedListModel.h"

namespace qm {

// Builds the map by asking data() for each role in roleNames(), so a role not listed there is left
// out.
QVariantMap CountedListModel::get(int row) const
{
    QVariantMap values;
    if (row < 0 || row >= count())
        return values;
    const QModelIndex at = index(row);
    const QHash<int, QByteArray> names = roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        values.insert(QString::fromUtf8(it.value()), data(at, it.key()));
    return values;
}

} // namespace qm
