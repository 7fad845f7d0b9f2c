// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The "<think>…</think>" blocks of a raw answer.
struct ReasoningText {
    // The inner texts of the blocks (or the text before a lone closing tag),
    // trimmed and joined by a blank line; none when empty.
    static std::optional<QString> extract(const QString& answer);
    // The answer without its blocks, trimmed; an unclosed "<think>" stays.
    static QString remove(const QString& answer);
};

} // namespace qm
