// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// Creates the process-wide adaptive setup controller once, over the live
// dependencies and reporting, and hands it to the application as its
// adaptive-setup role, to the transcription service as its setup inventory
// and to the read-aloud router as its hooks. Main thread.
void wireAdaptiveSetup(AppContext& context);

} // namespace qm
