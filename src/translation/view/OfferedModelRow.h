// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One row of the model sheet (OfferedModelsModel).
struct OfferedModelRow {
    QString modelId;
    QString title;
    QString detail;
    bool selected = false;
    friend bool operator==(const OfferedModelRow&, const OfferedModelRow&) = default;
};

} // namespace qm
