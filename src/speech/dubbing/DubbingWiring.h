// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/dubbing/DubbingService.h"

namespace qm {

struct AppContext;

// Makes the process's dubbing service over the roles of `context` (read when a
// stage starts, so the services and translation areas wired later are the
// ones used), speaking with the neural voice `neuralVoice` finds, and makes it
// the shared one. Main thread.
void wireDubbing(AppContext& context, std::function<std::optional<DubbingVoicePack>()> neuralVoice = {});

} // namespace qm
