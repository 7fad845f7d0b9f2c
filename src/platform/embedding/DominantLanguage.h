// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The language a text is mostly written in, as CLD2 recognises it, by its
// code ("en", "ru", "es"); none for a text of fewer than two characters once
// trimmed, or when no language is recognised.
std::optional<QString> dominantLanguageOf(const QString& text);

} // namespace qm
