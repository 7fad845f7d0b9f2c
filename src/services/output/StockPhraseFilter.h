// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Speech models trained on subtitled video tend to "hear" the stock lines of
// such videos ("Thanks for watching!", "Субтитры сделал …") in silence or
// music. These functions drop segments that are only such a line.

// Whether the segment text is a stock line: its normalised form (lower case,
// letters, digits and single spaces) equals one of the known phrases, or, when
// it is at most 60 characters long, contains one. Empty forms are kept.
bool isStockPhraseSegment(const QString& segmentText);

// The segment texts that are not stock lines, in their order.
QStringList normalizedSegmentTexts(const QStringList& segmentTexts);

} // namespace qm
