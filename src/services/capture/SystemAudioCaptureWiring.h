// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// System-audio capture's share of the services wiring: makes the process's
// capture controller and the start-up step that hands it the transcription
// service. Main thread.
void wireSystemAudioCapture(AppContext& context);

} // namespace qm
