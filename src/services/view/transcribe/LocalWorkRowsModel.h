// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalCapabilitySnapshot.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The rows of the local work card: one per active capability, in the order
// given, with its label and its phase's label in the interface language.
class LocalWorkRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the local work card")

public:
    enum Role { LabelRole = Qt::UserRole + 1, PhaseRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setCapabilities(std::vector<LocalCapabilitySnapshot> capabilities);
    // The texts are looked up when read: a language change redraws every row.
    void refreshTexts();

private:
    std::vector<LocalCapabilitySnapshot> m_capabilities;
};

} // namespace qm
