// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AssistantToolsControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Stands in for the assistant tools role in tests: binding the services is only recorded, and the
// recent actions it returns are whatever list the test put in `recent`.
class FakeAssistantToolsControl final : public AssistantToolsControl, public CallRecorder {
public:
    explicit FakeAssistantToolsControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("assistantTools", journal)
    {
    }
    void bindServices() override { record("bindServices"); }
    QList<ActionRecord> recent;
    QList<ActionRecord> recentActions() override { return recent; }
};

} // namespace qm::test
