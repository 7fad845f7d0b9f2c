// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AssistantAgentTools.h"

#include "assistant/agent/AssistantActionLog.h"
#include "assistant/tools/AssistantToolServicesBinding.h"

namespace qm {

// Connects the application's view of the assistant's tools to the service binding and the action
// log. bindServices passes the call on, while recentActions asks m_log for the log at each call,
// so constructing this object opens nothing.
AssistantAgentTools::AssistantAgentTools(AssistantToolServicesBinding& services,
                                         std::function<AssistantActionLog&()> log)
    : m_services(services)
    , m_log(std::move(log))
{
}

void AssistantAgentTools::bindServices()
{
    m_services.bind();
}

QList<AssistantToolsControl::ActionRecord> AssistantAgentTools::recentActions()
{
    QList<ActionRecord> actions;
    for (const AssistantActionRecord& record : m_log().recent()) {
        ActionRecord action;
        action.tool = record.tool;
        // The log and the role have separate outcome enums, so values are mapped by name; one
        // added to the log's enum needs its own case here.
        switch (record.outcome) {
        case AssistantActionRecord::Outcome::ok:
            action.outcome = ActionRecord::Outcome::ok;
            break;
        case AssistantActionRecord::Outcome::failed:
            action.outcome = ActionRecord::Outcome::failed;
            break;
        case AssistantActionRecord::Outcome::denied:
            action.outcome = ActionRecord::Outcome::denied;
            break;
        }
        actions.append(action);
    }
    // Oldest first, as the log keeps them.
    return actions;
}

} // namespace qm
