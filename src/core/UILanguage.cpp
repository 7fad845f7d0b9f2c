// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UILanguage.h"

#include "base/EnumRawValues.h"

#include <QHashFunctions>

#include <mutex>

namespace qm {

namespace {

constexpr std::array<const char*, 4> names{"system", "en", "ru", "es"};

std::mutex overrideMutex;
std::optional<QLocale> systemLocaleOverride;

QLocale currentSystemLocale()
{
    std::lock_guard lock(overrideMutex);
    return systemLocaleOverride ? *systemLocaleOverride : QLocale::system();
}

} // namespace

std::optional<UILanguage> UILanguage::fromRawValue(const QString& raw)
{
    const auto value = enumFromRawValue<Value>(raw, names);
    return value ? std::optional<UILanguage>(*value) : std::nullopt;
}

QString UILanguage::rawValue() const
{
    return enumRawValue(m_value, names);
}

QString UILanguage::systemLanguageCode()
{
    return languageCode(currentSystemLocale());
}

QString UILanguage::languageCode(const QLocale& locale)
{
    const QLocale::Language language = locale.language();
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return QStringLiteral("en");
    // The two-letter code names the language whatever the region ("ru" for ru_UA).
    const QString code = QLocale::languageToCode(language, QLocale::ISO639Part1);
    if (code == u"ru" || code == u"es")
        return code;
    return QStringLiteral("en");
}

QString UILanguage::resolvedLanguageCode() const
{
    return m_value == system ? systemLanguageCode() : rawValue();
}

void UILanguage::overrideSystemLocale(std::optional<QLocale> locale)
{
    std::lock_guard lock(overrideMutex);
    systemLocaleOverride = std::move(locale);
}

size_t qHash(UILanguage language, size_t seed)
{
    return ::qHash(language.rawValue(), seed);
}

} // namespace qm
