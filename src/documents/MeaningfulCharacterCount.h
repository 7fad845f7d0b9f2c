// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Whether a Unicode scalar has the Alphabetic property or any numeric type.
bool isLetterOrDigitScalar(char32_t scalar);

// The number of scalars of `text` that are letters or digits in that sense:
// how much real text a page or document holds, whatever its punctuation.
qsizetype meaningfulCharacterCount(const QString& text);

} // namespace qm
