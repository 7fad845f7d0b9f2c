// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace qm {

// The arithmetic of the detail's position scrubber: how far an arrow key moves
// and where a tap or a nudge seeks. Times are seconds.
class PlayerScrubber {
public:
    explicit PlayerScrubber(double duration) : m_duration(duration) {}

    // Only a clip with a length can take keyboard focus and be nudged.
    bool canSeek() const { return m_duration > 0; }
    // 5 % of the duration, kept between 1 and 10 seconds.
    double arrowStep() const;
    // Where `delta` seconds from `current` lands, kept inside the clip; none
    // for a clip without a length.
    std::optional<double> nudged(double current, double delta) const;
    // Where a tap at `x` on a scrubber `width` wide seeks.
    double tapped(double x, double width) const;
    // The played fraction 0…1 (0 without a length).
    double progress(double current) const;

private:
    double m_duration;
};

} // namespace qm
