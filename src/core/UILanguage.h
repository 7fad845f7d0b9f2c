// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>

namespace qm {

// The interface language chosen by the user, stored under "ui.language" as its
// raw value. `system` follows the system's language when that is English,
// Russian or Spanish and falls back to English otherwise.
class UILanguage {
public:
    enum Value { system, en, ru, es };

    constexpr UILanguage(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    // Exactly one of "system", "en", "ru", "es"; any other text builds nothing.
    static std::optional<UILanguage> fromRawValue(const QString& raw);
    QString rawValue() const;

    // Every case, in the order system, en, ru, es.
    static constexpr std::array<UILanguage, 4> allCases() { return {system, en, ru, es}; }

    // "en", "ru" or "es": the system locale's language when it is one of the
    // three, otherwise (or when the system names no language) "en".
    static QString systemLanguageCode();
    // The same rule applied to a given locale.
    static QString languageCode(const QLocale& locale);

    // The language code this choice resolves to: the raw value for en, ru and
    // es, `systemLanguageCode()` for system.
    QString resolvedLanguageCode() const;

    // Replaces the system locale that systemLanguageCode() reads, so tests can
    // play a system set to another language; std::nullopt restores the real one.
    static void overrideSystemLocale(std::optional<QLocale> locale);

private:
    Value m_value;
};

size_t qHash(UILanguage language, size_t seed = 0);

} // namespace qm

template <>
struct std::hash<qm::UILanguage> {
    size_t operator()(qm::UILanguage language) const noexcept { return qm::qHash(language); }
};
