// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SystemAudioCaptureControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

class FakeSystemAudioCaptureControl final : public SystemAudioCaptureControl, public CallRecorder {
public:
    explicit FakeSystemAudioCaptureControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("systemAudio", journal)
    {
    }
    void attach() override { record("attach"); }
};

} // namespace qm::test
