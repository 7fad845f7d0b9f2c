#include "core/types/LanguageChoice.h"

#include <array>

namespace qm {

namespace {

struct Row {
    LanguageChoice choice;
    const char16_t* raw;
    const char16_t* displayName;
};

constexpr std::array<Row, 18> rows{{
    {LanguageChoice::auto_, u"auto", u"Auto-detect"},
    {LanguageChoice::en, u"en", u"English"},
    {LanguageChoice::ru, u"ru", u"Русский"},
    {LanguageChoice::es, u"es", u"Español"},
    {LanguageChoice::de, u"de", u"Deutsch"},
    {LanguageChoice::fr, u"fr", u"Français"},
    {LanguageChoice::it, u"it", u"Italiano"},
    {LanguageChoice::pt, u"pt", u"Português"},
    {LanguageChoice::nl, u"nl", u"Nederlands"},
    {LanguageChoice::pl, u"pl", u"Polski"},
    {LanguageChoice::tr, u"tr", u"Türkçe"},
    {LanguageChoice::zh, u"zh", u"中文"},
    {LanguageChoice::ja, u"ja", u"日本語"},
    {LanguageChoice::ko, u"ko", u"한국어"},
    {LanguageChoice::uk, u"uk", u"Українська"},
    {LanguageChoice::kk, u"kk", u"Қазақша"},
    {LanguageChoice::ky, u"ky", u"Кыргызча"},
    {LanguageChoice::uz, u"uz", u"O\u2018zbekcha"},
}};

constexpr std::array<LanguageChoice, 18> cases = [] {
    std::array<LanguageChoice, 18> out{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        out[i] = rows[i].choice;
    return out;
}();

const Row& rowOf(LanguageChoice choice)
{
    return rows[static_cast<std::size_t>(choice)];
}

} // namespace

std::span<const LanguageChoice> LanguageChoices::allCases()
{
    return cases;
}

QString rawValue(LanguageChoice choice)
{
    return QString::fromUtf16(rowOf(choice).raw);
}

std::optional<LanguageChoice> languageChoiceFromRaw(const QString& raw)
{
    for (const Row& row : rows) {
        if (raw == QStringView(row.raw))
            return row.choice;
    }
    return std::nullopt;
}

std::optional<QString> languageCode(LanguageChoice choice)
{
    if (choice == LanguageChoice::auto_)
        return std::nullopt;
    return rawValue(choice);
}

QString displayName(LanguageChoice choice)
{
    return QString::fromUtf16(rowOf(choice).displayName);
}

} // namespace qm
