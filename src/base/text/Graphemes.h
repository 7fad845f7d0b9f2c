// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <vector>

namespace qm {

// User-perceived characters (extended grapheme clusters, by ICU's rules): an
// accented letter, an emoji sequence or a carriage return with its line feed
// each count as one. Positions are UTF-16 code units; no boundary ever falls
// inside a surrogate pair. The tests and steps look only at the text around
// the position, never at the text from its start.

// Where each character begins, then the text's size: the first entry is 0.
std::vector<qsizetype> graphemeBoundaries(QStringView text);
QStringList graphemes(const QString& text);
// The number of characters, counting no further than `limit`.
qsizetype graphemeCount(QStringView text, qsizetype limit = std::numeric_limits<qsizetype>::max());
// Whether every UTF-16 unit of the text is a character of its own, as in
// most transcripts: below U+0300 every unit is one (the combining marks
// begin there) but inside CR LF, which any CR is taken to begin. Such a
// text's count of characters is its size, without a walk of its units.
bool eachUnitIsAGrapheme(QStringView text);
// The first `count` characters (all of the text when it is shorter).
QString leadingGraphemes(const QString& text, qsizetype count);

// Whether `position` falls between two characters (both ends of the text do).
bool isGraphemeBoundary(QStringView text, qsizetype position);
// The position `count` characters before `position` (the start of the text
// when fewer precede it).
qsizetype graphemesBefore(QStringView text, qsizetype position, qsizetype count);
// The position `count` characters after `position` (the end of the text when
// fewer follow it).
qsizetype graphemesAfter(QStringView text, qsizetype position, qsizetype count);

} // namespace qm
