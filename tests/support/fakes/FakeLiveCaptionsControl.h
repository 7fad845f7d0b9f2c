// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LiveCaptionsControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

class FakeLiveCaptionsControl final : public LiveCaptionsControl, public CallRecorder {
public:
    explicit FakeLiveCaptionsControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("liveCaptions", journal)
    {
    }
    void attach() override { record("attach"); }
    void registerHotkey() override { record("registerHotkey"); }
    bool isRunning() override { return running; }

    bool running = false;
};

} // namespace qm::test
