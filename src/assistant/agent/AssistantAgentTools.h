// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantToolsControl.h"

#include <functional>
#include <memory>

namespace qm {

class AssistantActionLog;
class DictationControl;
class TranscriptionControl;

// The assistant's tools as the application reaches them: binding binds the
// tools' weak references to the transcription service and the dictation
// controller; the recent actions are the action log's, which is opened (its
// folder made, its last records read) when they are first asked for rather
// than at start-up.
class AssistantAgentTools final : public AssistantToolsControl {
public:
    struct Services {
        // Read when binding: the wiring of the services comes before it.
        std::function<std::shared_ptr<TranscriptionControl>()> transcription;
        std::function<std::shared_ptr<DictationControl>()> dictation;
    };

    AssistantAgentTools(Services services, std::function<AssistantActionLog&()> log);

    void bindServices() override;
    QList<ActionRecord> recentActions() override;

private:
    Services m_services;
    std::function<AssistantActionLog&()> m_log;
};

} // namespace qm
