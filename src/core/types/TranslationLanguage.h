// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <span>

namespace qm {

// One language that translation offers as a target: its code, its English
// name and its name in its own language.
struct TranslationLanguage {
    const char* code;
    const char* englishName;
    const char16_t* nativeName;

    QString codeText() const { return QString::fromLatin1(code); }
    // "Russian · Русский", as the language menus show it.
    QString menuLabel() const;
};

// The fifteen target languages, in menu order (English first).
std::span<const TranslationLanguage> translationLanguages();

// The native name of the language with exactly this code; any other code is
// shown in upper case, as the engine names a language it has no name for.
QString translationLanguageDisplayName(const QString& code);

} // namespace qm
