#include "core/UILanguage.h"

#include <QHashFunctions>

#include <mutex>

namespace qm {

namespace {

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
    for (const UILanguage language : allCases()) {
        if (language.rawValue() == raw)
            return language;
    }
    return std::nullopt;
}

QString UILanguage::rawValue() const
{
    switch (m_value) {
    case en: return QStringLiteral("en");
    case ru: return QStringLiteral("ru");
    case es: return QStringLiteral("es");
    case system: break;
    }
    return QStringLiteral("system");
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
