// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"

#include <QString>

namespace qm {

// A transcript as a Markdown file:
//   "# <source name>\n\n", then one "- **<label>:** <value>\n" line for each of
//   Date (the library's date text, always), Language (upper case, when set),
//   Model (when not empty) and Duration (of the last segment's end, when there
//   are segments), then "\n" and the body.
// Without any speaker the body is the item's text and "\n". With speakers it is
// one block per run of consecutive segments of the same speaker (an absent
// speaker equals an absent one): the trimmed segment texts joined by single
// spaces, a segment whose trimmed text is empty skipped before comparing;
// "**<speaker>:** <text>\n\n", or "<text>\n\n" for a block without a speaker.
// Labels pass through the interface-string lookup; main thread.
QString markdownText(const HistoryItem& item);

} // namespace qm
