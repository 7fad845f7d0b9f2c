// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The language pair of one translation: language codes such as "en" or "ru".
// No source lets the translation service detect the language.
struct TranslationConfiguration {
    std::optional<QString> source;
    QString target;

    friend bool operator==(const TranslationConfiguration&, const TranslationConfiguration&) = default;
};

} // namespace qm
