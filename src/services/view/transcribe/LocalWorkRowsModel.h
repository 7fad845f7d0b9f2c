// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalCapabilitySnapshot.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The rows of the local work card: one per active capability, in the order
// given, with its label and its phase's label in the interface language.
class LocalWorkRowsModel : public RowListModel<LocalCapabilitySnapshot> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the local work card")

public:
    enum Role { LabelRole = Qt::UserRole + 1, PhaseRole };

    explicit LocalWorkRowsModel(QObject* parent = nullptr);

    // Resets only when the capabilities changed.
    void setCapabilities(std::vector<LocalCapabilitySnapshot> capabilities);
    // The texts are looked up when read: a language change redraws every row.
    void refreshTexts();
};

} // namespace qm
