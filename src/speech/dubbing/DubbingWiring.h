// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// Makes the process's dubbing service over the roles of `context` (read when a
// stage starts, so the services and translation areas wired later are the
// ones used) and makes it the shared one. Main thread.
void wireDubbing(AppContext& context);

} // namespace qm
