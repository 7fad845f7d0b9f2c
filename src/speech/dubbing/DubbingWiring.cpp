// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingWiring.h"

#include "core/AppContext.h"
#include "platform/UserDefaults.h"
#include "resources/LocalResourceCoordinator.h"

#include <memory>

namespace qm {

void wireDubbing(AppContext& context, std::function<std::optional<DubbingVoicePack>()> neuralVoice)
{
    // One service for the process; a later wiring (tests wire several
    // contexts) replaces it, ending the earlier one's work first.
    static std::unique_ptr<DubbingService> service;
    DubbingService::Dependencies deps;
    // Speech is wired before the areas behind these roles (the services,
    // translation and product health): each is looked up in the context at use.
    deps.transcription = [&context] { return context.dubbingTranscription; };
    deps.media = [&context] { return context.dubbingMedia; };
    deps.translation = [&context] { return context.subtitleBatchTranslation; };
    deps.productHealth = [&context] { return context.productHealth; };
    deps.coordinator = LocalResourceCoordinator::shared().shared_from_this();
    deps.defaults = &UserDefaults::standard();
    deps.neuralVoice = std::move(neuralVoice);
    service = std::make_unique<DubbingService>(std::move(deps));
    DubbingService::setShared(service.get());
}

} // namespace qm
