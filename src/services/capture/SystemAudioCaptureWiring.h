// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// System-audio capture's share of the services wiring: the start-up step that
// creates the capture controller. Main thread.
void wireSystemAudioCapture(AppContext& context);

} // namespace qm
