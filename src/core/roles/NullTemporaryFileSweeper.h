// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/TemporaryFileSweeper.h"

namespace qm {

// No sweep: nothing removed.
class NullTemporaryFileSweeper final : public NullRole<TemporaryFileSweeper> {
public:
    NullTemporaryFileSweeper() : NullRole(QStringLiteral("The temporary-file sweep")) {}
    int sweep(double) override { return noted(0); }
};

} // namespace qm
