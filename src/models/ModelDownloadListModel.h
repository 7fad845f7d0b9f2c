// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ModelDownloadCenter.h"

#include <QAbstractListModel>

namespace qm {

// The download centre's items as list rows for views, one row per item in
// the centre's order. Progress changes of the same items change rows in
// place, so views keep their delegates; any other change resets the rows.
// Main thread only, like the centre.
class ModelDownloadListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        DisplayNameRole,
        CategoryRole,
        DeterminateRole, // whether FractionRole holds a progress value
        FractionRole,    // 0...1, or 0 while indeterminate
        NoteRole,
        DestinationRole,
        CanCancelRole,
    };
    Q_ENUM(Role)

    explicit ModelDownloadListModel(ModelDownloadCenter& center, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Runs the cancel action of the row's download, if it has one.
    Q_INVOKABLE void cancel(int row);

private:
    void follow();
    bool sameIdsInOrder(const QList<ModelDownloadCenter::Item>& items) const;

    ModelDownloadCenter& m_center;
    QList<ModelDownloadCenter::Item> m_rows;
};

} // namespace qm
