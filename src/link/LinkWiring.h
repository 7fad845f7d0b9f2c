// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/LinkModule.h"

namespace qm {

struct AppContext;
class MLXEngine;

// Makes the process's phone link (LinkObjects) over the network transport,
// the keyring and the in-process language model, and puts its role in
// `context.phoneLink`; start-up step 14 then starts it when the user left the
// link on. A second call hands back the first one's objects. Main thread.
LinkModule wireLink(AppContext& context, MLXEngine& engine);

} // namespace qm
