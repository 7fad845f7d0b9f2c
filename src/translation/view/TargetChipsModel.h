// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The chosen output languages as chips, sorted by code: each chip's code,
// display name and the accessible name of its remove action.
class TargetChipsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the files panel")

public:
    enum Role { CodeRole = Qt::UserRole + 1, DisplayNameRole, RemoveLabelRole };

    explicit TargetChipsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCodes(const QStringList& sortedCodes);

private:
    QStringList m_codes;
};

} // namespace qm
