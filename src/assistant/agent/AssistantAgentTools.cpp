// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/agent/AssistantAgentTools.h"

#include "assistant/agent/AssistantActionLog.h"
#include "assistant/tools/AppServiceReferences.h"

namespace qm {

AssistantAgentTools::AssistantAgentTools(Services services, std::function<AssistantActionLog&()> log)
    : m_services(std::move(services))
    , m_log(std::move(log))
{
}

void AssistantAgentTools::bindServices()
{
    AppServiceReferences::bind(m_services.transcription ? m_services.transcription() : nullptr,
                               m_services.dictation ? m_services.dictation() : nullptr);
}

QList<AssistantToolsControl::ActionRecord> AssistantAgentTools::recentActions()
{
    QList<ActionRecord> actions;
    for (const AssistantActionRecord& record : m_log().recent()) {
        ActionRecord action;
        action.tool = record.tool;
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
    return actions;
}

} // namespace qm
