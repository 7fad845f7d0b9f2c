// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ResourcePressureMonitoring.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Journals `start` and `stop` and watches nothing, so these calls cause no pressure event;
// repeated or unpaired calls are recorded just as they come.
class FakeResourcePressureMonitoring final : public ResourcePressureMonitoring, public CallRecorder {
public:
    explicit FakeResourcePressureMonitoring(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("pressureMonitor", journal)
    {
    }
    void start() override { record("start"); }
    void stop() override { record("stop"); }
};

} // namespace qm::test
