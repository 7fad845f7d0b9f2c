// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

namespace qm {

// The assistant's tools, as the application object reaches them at launch.
class AssistantToolsControl : public FeatureRole {
public:
    // Binds the tools to the application's services.
    virtual void bindServices() = 0;
};

} // namespace qm
