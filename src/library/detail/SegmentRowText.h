// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace qm {

// The start of a transcript segment as "mm:ss", from its whole seconds
// (truncated toward zero). Minutes are not wrapped at the hour: 3725.9 s read
// "62:05". A time that is negative, not a number or too large reads "00:00".
QString clockText(double seconds);

// Which of the five speaker colours (accent, red, teal, purple, amber) a
// speaker id is drawn in: the sum of its Unicode scalars, kept to 30 bits,
// modulo 5. The same id always gets the same colour; an empty id the accent.
int speakerColorIndex(QStringView speakerId);

} // namespace qm
