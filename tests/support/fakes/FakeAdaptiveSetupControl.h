// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/AdaptiveSetupControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// A scan that returns when the test calls `pendingScan`.
class FakeAdaptiveSetupControl final : public AdaptiveSetupControl, public CallRecorder {
public:
    explicit FakeAdaptiveSetupControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("adaptiveSetup", journal)
    {
    }
    std::function<void()> pendingScan;

    void scanInstalledComponents(std::function<void()> done) override
    {
        record("scanInstalledComponents");
        pendingScan = std::move(done);
    }
};

} // namespace qm::test
