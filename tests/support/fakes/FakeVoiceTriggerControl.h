// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/VoiceTriggerControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Notes `attach` and `start` under "voiceTrigger" through the recorder and does nothing else, so a
// test can check which calls came and in what order.
class FakeVoiceTriggerControl final : public VoiceTriggerControl, public CallRecorder {
public:
    explicit FakeVoiceTriggerControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("voiceTrigger", journal)
    {
    }
    void attach() override { record("attach"); }
    void start() override { record("start"); }
};

} // namespace qm::test
