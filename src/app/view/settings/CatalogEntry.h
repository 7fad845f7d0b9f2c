// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// One choosable model of a role's picker: the value stored as the role's
// preferred model when it is chosen, the visible title and detail, an optional
// short badge, and whether it can be chosen on this computer.
struct CatalogEntry {
    QString value;
    QString title;
    QString detail;
    std::optional<QString> badge;
    bool available = true;

    bool operator==(const CatalogEntry&) const = default;
};

} // namespace qm
