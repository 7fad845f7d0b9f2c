// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QString>

#include <optional>

namespace qm {

// A length of time as a clock face, from the whole seconds of `seconds`
// (truncated toward zero): "m:ss" below an hour, "h:mm:ss" from an hour on.
// A value that is not a finite number, is negative or does not fit a 64-bit
// count of seconds has no clock face and gives "??:??".
QString durationText(double seconds);

// The start of a video chapter in front of its title: "??:??" without a start,
// otherwise `durationText` of it.
QString chapterTimeText(std::optional<double> seconds);

// The length of a transcript: `durationText` of its last segment's end; none
// when it has no segments.
std::optional<QString> itemDurationText(const HistoryItem& item);

} // namespace qm
