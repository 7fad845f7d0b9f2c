// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/capture/RunningAppEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The programs the application audio picker lists, as rows.
class RunningAppListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application audio picker's view model")

public:
    enum Role { BundleIDRole = Qt::UserRole + 1, NameRole, IconNameRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<RunningAppEntry>& entries);
    const QList<RunningAppEntry>& entries() const { return m_entries; }

private:
    QList<RunningAppEntry> m_entries;
};

} // namespace qm
