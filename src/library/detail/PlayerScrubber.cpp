// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/detail/PlayerScrubber.h"

#include <algorithm>

namespace qm {

double PlayerScrubber::arrowStep() const
{
    return std::clamp(m_duration * 0.05, 1.0, 10.0);
}

std::optional<double> PlayerScrubber::nudged(double current, double delta) const
{
    if (!canSeek())
        return std::nullopt;
    // Capped at the end first, then at the start, so a negative total never wins.
    return std::max(std::min(current + delta, m_duration), 0.0);
}

double PlayerScrubber::tapped(double x, double width) const
{
    const double fraction = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    return fraction * m_duration;
}

double PlayerScrubber::progress(double current) const
{
    return canSeek() ? current / m_duration : 0.0;
}

} // namespace qm
