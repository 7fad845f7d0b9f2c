// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TemporaryFileSweeper.h"
#include "services/output/TemporaryFileSweep.h"

namespace qm {

// The start-up sweep of the application's leftovers in its temporary folder.
class AppTemporaryFileSweeper final : public TemporaryFileSweeper {
public:
    int sweep(double maxAgeSeconds) override { return sweepTemporaryFiles(maxAgeSeconds); }
};

} // namespace qm
