// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Subtitle timestamps of a segment time. The 32-bit seconds are widened,
// multiplied by 1000 and rounded to the nearest whole millisecond (halves away
// from zero), so a time stored as the float nearest 0.7 s reads 0.700 and a
// carry reaches the seconds, minutes and hours. Hours are not wrapped (100
// hours print with three digits). A time that is not a number or is negative
// is written as zero; one beyond a 64-bit count of milliseconds as the largest
// count, so every cue stays readable.

// "hh:mm:ss,mmm", as SubRip files write it.
QString srtTime(float seconds);
// "hh:mm:ss.mmm", as WebVTT files write it.
QString vttTime(float seconds);

} // namespace qm
