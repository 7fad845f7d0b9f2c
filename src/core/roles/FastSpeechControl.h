// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The fast speech engine, as the start-up steps reach it.
class FastSpeechControl : public FeatureRole {
public:
    // Loads the engine with downloads not allowed. Called on a worker thread;
    // nobody waits for it.
    virtual void prewarm() = 0;
};

} // namespace qm
