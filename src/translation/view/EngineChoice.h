// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// One entry of the engine menu (EngineChoicesModel).
struct EngineChoice {
    QString modelId;
    QString title;
    bool checked = false;
    friend bool operator==(const EngineChoice&, const EngineChoice&) = default;
};

} // namespace qm
