// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SpeechServerControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

class FakeSpeechServerControl final : public SpeechServerControl, public CallRecorder {
public:
    explicit FakeSpeechServerControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("speechServer", journal)
    {
    }
    void terminateOwnedServer() override { record("terminateOwnedServer"); }
};

} // namespace qm::test
