// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"

#include <QList>
#include <QString>

namespace qm {

// The assistant's tools, as the application object reaches them at launch.
class AssistantToolsControl : public FeatureRole {
public:
    // Binds the tools to the application's services.
    virtual void bindServices() = 0;

    // One entry of the assistant's action log.
    struct ActionRecord {
        enum class Outcome { ok, failed, denied };
        QString tool;
        Outcome outcome = Outcome::ok;
    };
    // The recent actions, the latest last; none without the assistant's tools.
    virtual QList<ActionRecord> recentActions() { return {}; }
};

} // namespace qm
