// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeModelsPaneReadings.h"
#include "ModelsPaneContext.h"
#include "SetupHarness.h"
#include "base/WorkPool.h"

#include <memory>

namespace qm::test {

// A setup controller over fakes and the pane's context over it, with fake readings.
struct PaneFixture {
    explicit PaneFixture(AdaptiveSetupController::Options options = {}) : setup(std::move(options)) {}

    ModelsPaneContext context()
    {
        ModelsPaneContext pane;
        pane.settings = setup.settings.get();
        pane.adaptive = setup.controller.get();
        pane.downloads = &setup.downloads;
        pane.readings = readings;
        pane.work = &work;
        return pane;
    }

    SetupHarness setup;
    std::shared_ptr<FakeModelsPaneReadings> readings = std::make_shared<FakeModelsPaneReadings>();
    // The pane's pool; declared last, it drains before the setup its reads use goes.
    WorkPool work{4};
};

} // namespace qm::test
