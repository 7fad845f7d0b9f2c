// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Whether dictation can reach a microphone through the desktop's sound
// server, as last probed: no grant is asked on this desktop, so this is what
// the first run's microphone line tells. `unknown` until a probe answers.
enum class MicrophoneReach { unknown, available, noMicrophone, soundServerUnreachable };

} // namespace qm
