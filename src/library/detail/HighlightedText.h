// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// A transcript row as rich text with its first `count` hits of the find query
// marked in bold on `markColor` (a CSS colour such as "rgba(51,102,204,0.24)").
// Hits follow the counting rule: case-insensitive, non-overlapping, the query
// trimmed of blanks. The text is escaped before any hit is marked, so markup
// written in a transcript shows as text.
QString highlightedText(const QString& text, const QString& query, int count, const QString& markColor);

} // namespace qm
