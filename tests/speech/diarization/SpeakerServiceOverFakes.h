// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeDiarizationBackends.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"
#include "speech/diarization/DiarizationService.h"

#include <memory>

namespace qm::test {

// A diarization service over the fake back ends and fake packs (a test gives
// them their install work), with a coordinator of its own for a machine of
// 16 GiB. Made on the main thread, where its published state belongs.
struct SpeakerServiceOverFakes {
    static LocalResourceEnvironment machine()
    {
        LocalResourceEnvironment environment;
        environment.physicalMemoryBytes = 16ull << 30;
        return environment;
    }

    DiarizationService::Dependencies dependencies()
    {
        DiarizationService::Dependencies made;
        made.offlineBackend = std::make_shared<FakeOfflineDiarizerBackend>();
        made.pyannoteBackend = std::make_shared<FakePyannoteBackend>();
        made.packs = packs;
        made.registry = &registry;
        return made;
    }

    std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    std::shared_ptr<LocalResourceCoordinator> coordinator = LocalResourceCoordinator::create(compute, machine());
    LocalEngineResourceRegistry registry{coordinator, compute};
    std::shared_ptr<FakeSpeakerModelPacks> packs = std::make_shared<FakeSpeakerModelPacks>();
    DiarizationService service{dependencies()};
};

} // namespace qm::test
