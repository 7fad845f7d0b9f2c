// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace qm {

// The share of speech-like windows in a buffer, in 0…1: the buffer is cut into
// whole 30 ms windows (a partial last window is dropped), the noise floor is
// the RMS of the window a tenth of the way up the ascending order, and a window
// counts when its RMS is strictly above three times that floor (and above
// 0.0001, so digital silence never counts). Fewer samples than one window give
// 0. Used to keep silent buffers away from the speech engines.
double windowEnergies(std::span<const float> samples, double sampleRate);

} // namespace qm
