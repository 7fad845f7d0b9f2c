// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class MLXEngine;

// Makes the phone companion over the network transport, the keyring and the
// in-process language model, and puts it in `context.phoneLink`; start-up
// step 14 then starts it when the user left the link on.
void wireLink(AppContext& context, MLXEngine& engine);

} // namespace qm
