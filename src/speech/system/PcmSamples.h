// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qm {

// A float sample back to 16-bit: the inverse of the media decoder's and the
// microphone's conversion (value / 32768), clamped to the 16-bit range; a
// NaN sample is silence.
inline std::int16_t toPCM16(float sample)
{
    if (std::isnan(sample))
        return 0;
    const float scaled = std::round(sample * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

} // namespace qm
