// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantToolsControl.h"

#include <functional>

namespace qm {

class AssistantActionLog;
class AssistantToolServicesBinding;

// The assistant's tools as the application reaches them: binding binds the
// services the assistant's root built for the tools, so the chat's turns run
// over them from the launch on; the recent actions are the action log's,
// which is opened (its folder made, its last records read) when they are
// first asked for rather than at start-up. The services outlive the tools.
class AssistantAgentTools final : public AssistantToolsControl {
public:
    AssistantAgentTools(AssistantToolServicesBinding& services, std::function<AssistantActionLog&()> log);

    void bindServices() override;
    QList<ActionRecord> recentActions() override;

private:
    AssistantToolServicesBinding& m_services;
    std::function<AssistantActionLog&()> m_log;
};

} // namespace qm
