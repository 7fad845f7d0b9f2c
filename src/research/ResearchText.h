// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// Unicode character classes the research engines share, from ICU.

// White_Space (spaces, tabs, line breaks and the other separators).
bool isWhiteSpaceScalar(char32_t scalar);
// General categories L, M or N.
bool isAlphanumericScalar(char32_t scalar);
// Whether any scalar of the text is a letter, mark or number; false when empty.
bool containsAlphanumerics(const QString& text);
// The text without white space and line breaks at either end.
QString trimmedText(const QString& text);
// Walking back by characters from `to` to `from`: the end of the first
// character that begins with white space, or none.
std::optional<qsizetype> endOfLastWhiteSpace(const QString& text, qsizetype from, qsizetype to);

} // namespace qm
