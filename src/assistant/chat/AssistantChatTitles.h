// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The rules that shape what the user types into a chat's record. Counts are
// user-perceived characters, so an emoji or an accented letter is never cut
// in half.

// Trimmed; "New chat" when nothing is left; otherwise its first 120 characters.
QString normalizedTitle(const QString& title);
// The first non-empty line of a chat's first message, trimmed: kept whole up
// to 52 characters, else its first 51 and "…"; "New chat" when empty.
QString titleFromFirstMessage(const QString& text);
// Trimmed; none when absent or nothing is left; otherwise its first 80 characters.
std::optional<QString> normalizedProject(const std::optional<QString>& project);
// The first 4,000 characters, untrimmed.
QString leadingCustomInstructions(const QString& instructions);

} // namespace qm
