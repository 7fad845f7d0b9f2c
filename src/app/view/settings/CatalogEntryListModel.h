// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CatalogEntry.h"
#include "ui/RowListModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// The rows of a role picker's list of other models. Main thread.
class CatalogEntryListModel : public RowListModel<CatalogEntry> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by a role section")

public:
    enum Role { valueRole = Qt::UserRole + 1, titleRole, detailRole, badgeRole, hasBadgeRole, availableRole };

    explicit CatalogEntryListModel(QObject* parent = nullptr);

    // Replaces the rows; nothing is announced when they are unchanged.
    void setEntries(std::vector<CatalogEntry> entries);
    const std::vector<CatalogEntry>& entries() const { return rows(); }
};

} // namespace qm
