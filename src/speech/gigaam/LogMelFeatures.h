// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace qm {

// A 64-band log-mel spectrogram, band by band: the value of band l at frame t
// is values[l × frames + t] (a row-major 64 × frames matrix).
struct LogMelFeatures {
    std::vector<float> values;
    std::int64_t frames = 0;
};

} // namespace qm
