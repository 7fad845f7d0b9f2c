// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantCitationPresentation.h"
#include "library/AssistantRAGLocation.h"

#include <QString>

#include <optional>

namespace qm {

// "m:ss" below an hour, "h:mm:ss" from an hour on, rounded down; a negative
// time shows as 0:00, and so does one that is not a finite number.
QString citationTimecode(double seconds);

// The start's timecode, or "start–end" when the end is later; none when the
// start is absent or not a finite number.
std::optional<QString> citationTimeRange(const AssistantRAGLocation& location);

// The chip's text: the source name, then "Page n" when the page is known,
// otherwise the time range, joined by " · ". A page always wins over a time.
QString citationChipLabel(const AssistantCitationPresentation& presentation);

// The page shown for a location: a page of 1 or more.
std::optional<qint64> citationPage(const AssistantRAGLocation& location);

} // namespace qm
