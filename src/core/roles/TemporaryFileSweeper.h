// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The sweep of leftover temporary recordings and exports, as the start-up steps reach it.
class TemporaryFileSweeper : public FeatureRole {
public:
    // Removes leftovers at least `maxAgeSeconds` old; returns how many it removed.
    virtual int sweep(double maxAgeSeconds) = 0;
};

} // namespace qm
