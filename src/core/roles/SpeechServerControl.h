// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The local speech server, as the quit sequence reaches it.
class SpeechServerControl : public FeatureRole {
public:
    // Stops the server when this process started it.
    virtual void terminateOwnedServer() = 0;
};

} // namespace qm
