// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The language a dictation to translate was spoken in, as the language
// recogniser's code ("en", "ru", ...): none for a text of fewer than two
// characters (trimmed) or one the recogniser cannot place. Any thread.
std::optional<QString> detectSourceLanguage(const QString& text);

} // namespace qm
