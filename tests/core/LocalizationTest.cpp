// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Localization.h"
#include "core/localization/LocalizationTable.h"
#include "core/UILanguage.h"

#include "platform/UserDefaults.h"

#include <QHash>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace qm;

namespace {

// Checks how the interface language is chosen and what follows from it for text lookup and date
// formatting. The setting stored under ui.language decides; when it is absent, "system" or
// unrecognised, the system locale does. Tests put these two inputs in place with storeLanguage()
// and SystemLocale and then call the lookups. Both are shared by the whole process: a locale
// override ends with its scope, but a stored language stays until the next storeLanguage(), so a
// test that depends on the setting stores its own first. A key is also its English text, so a key
// that comes back unchanged means either English or no rendering.
const QString languageKey = QStringLiteral("ui.language");
const QString updateKey = QStringLiteral("Update available: %@");
const QString updateRussian = QStringLiteral("Доступно обновление: %@");
const QString updateSpanish = QStringLiteral("Actualización disponible: %@");
const QString missingKey = QStringLiteral("A text no table holds %@");

// Plays a system set to `localeName` for one test.
class SystemLocale {
public:
    explicit SystemLocale(const char* localeName) { UILanguage::overrideSystemLocale(QLocale(QLatin1String(localeName))); }
    // Clears the override instead of bringing back an earlier one, so two of these must not
    // overlap.
    ~SystemLocale() { UILanguage::overrideSystemLocale(std::nullopt); }
};

// Takes a JSON value, not a string, so that a test can store the wrong type, such as the number 2.
// With nullopt the key is removed, as if no language had been chosen.
void storeLanguage(const std::optional<QJsonValue>& value)
{
    if (value)
        UserDefaults::standard().setValue(languageKey, *value);
    else
        UserDefaults::standard().remove(languageKey);
}

} // namespace

TEST(UILanguageTest, RawValuesRoundTripAndNothingElseBuildsALanguage)
{
    // The match is exact: another case, a leading space or an added region makes the value
    // unknown.
    const std::vector<std::pair<QString, std::optional<UILanguage>>> cases = {
        {QStringLiteral("system"), UILanguage::system}, {QStringLiteral("en"), UILanguage::en},
        {QStringLiteral("ru"), UILanguage::ru},         {QStringLiteral("es"), UILanguage::es},
        {QStringLiteral("de"), std::nullopt},           {QStringLiteral("EN"), std::nullopt},
        {QStringLiteral(" en"), std::nullopt},          {QStringLiteral("ru_RU"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [raw, expected] : cases) {
        const auto built = UILanguage::fromRawValue(raw);
        EXPECT_EQ(built.has_value(), expected.has_value()) << raw.toStdString();
        // A mismatch is already reported above; this keeps an empty optional from being
        // dereferenced.
        if (built && expected) {
            EXPECT_EQ(*built, *expected) << raw.toStdString();
            EXPECT_EQ(built->rawValue(), raw);
        }
    }

    const auto all = UILanguage::allCases();
    // ASSERT, because the indexing below is out of range if there are fewer than four.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], UILanguage::system);
    EXPECT_EQ(all[1], UILanguage::en);
    EXPECT_EQ(all[2], UILanguage::ru);
    EXPECT_EQ(all[3], UILanguage::es);

    QHash<UILanguage, int> byLanguage;
    for (const UILanguage language : all)
        byLanguage.insert(language, 1);
    // Four entries remain only if no two languages are equal as hash keys.
    EXPECT_EQ(byLanguage.size(), 4);
}

TEST(UILanguageTest, SystemLanguageCodeKeepsOnlyTheThreeLanguages)
{
    // The language decides, not the country: ru_UA gives ru while uk_UA gives en. What is neither
    // Russian nor Spanish becomes English, the C locale included.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"ru_RU", "ru"}, {"ru_UA", "ru"}, {"ru_KZ", "ru"}, {"es_ES", "es"}, {"es_MX", "es"}, {"en_GB", "en"},
        {"en_US", "en"}, {"pt_BR", "en"}, {"de_DE", "en"}, {"uk_UA", "en"}, {"C", "en"},
    };
    for (const auto& [locale, expected] : cases) {
        EXPECT_EQ(UILanguage::languageCode(QLocale(QLatin1String(locale))), QLatin1String(expected)) << locale;
        // Needed for systemLanguageCode(), which takes no locale; the check above passes its
        // locale directly. Inside the loop, one override ends before the next begins.
        SystemLocale system(locale);
        EXPECT_EQ(UILanguage::systemLanguageCode(), QLatin1String(expected)) << locale;
    }
}

TEST(LocalizationTest, LookupFollowsTheStoredLanguage)
{
    struct Case {
        std::optional<QJsonValue> stored; // absent when nullopt
        const char* systemLocale;
        QString expected;
    };
    // Rows with an explicit language use a system locale of another language, so an answer wrongly
    // taken from the system would show. "RU" with en_US gives English, which proves that the
    // stored value is matched by case.
    const std::vector<Case> cases = {
        {std::nullopt, "ru_RU", updateRussian},
        {std::nullopt, "en_US", updateKey},
        {QJsonValue(QStringLiteral("system")), "es_AR", updateSpanish},
        {QJsonValue(QStringLiteral("system")), "pt_PT", updateKey},
        {QJsonValue(QStringLiteral("en")), "ru_RU", updateKey},
        {QJsonValue(QStringLiteral("ru")), "es_ES", updateRussian},
        {QJsonValue(QStringLiteral("es")), "ru_RU", updateSpanish},
        // An unrecognised value, or a value of another type, behaves as "system".
        {QJsonValue(QStringLiteral("de")), "ru_BY", updateRussian},
        {QJsonValue(QStringLiteral("de")), "de_DE", updateKey},
        {QJsonValue(QStringLiteral("RU")), "en_US", updateKey},
        {QJsonValue(2), "es_ES", updateSpanish},
    };
    for (const Case& c : cases) {
        storeLanguage(c.stored);
        SystemLocale system(c.systemLocale);
        // Going through QVariant also prints the number 2; QJsonValue::toString() gives an empty
        // string for a number.
        const std::string label = (c.stored ? c.stored->toVariant().toString().toStdString() : "absent") + " / " + c.systemLocale;
        EXPECT_EQ(localized(updateKey), c.expected) << label;
        EXPECT_EQ(localizedFromDefaults(updateKey), c.expected) << label;
    }
}

// A key written in the code is read as UTF-8: one beyond ASCII (the
// ellipsis) finds its rendering in both lookups.
TEST(LocalizationTest, AKeyWrittenInTheCodeIsReadAsUtf8)
{
    // Passed as const char*, not as a QString. The ellipsis is three bytes in UTF-8; read as
    // Latin-1 it would become three characters, and the key would match nothing in the table.
    const char* key = "Checking the microphone…";
    const std::pair<const char*, QString> cases[] = {
        {"ru", QStringLiteral("Проверка микрофона…")},
        {"es", QStringLiteral("Comprobando el micrófono…")},
        {"en", QStringLiteral("Checking the microphone…")},
    };
    for (const auto& [language, expected] : cases) {
        storeLanguage(QJsonValue(QString::fromLatin1(language)));
        EXPECT_EQ(localized(key), expected) << language;
        EXPECT_EQ(localizedFromDefaults(key), expected) << language;
    }
    // Removes the setting so that it does not carry over to later tests in this process.
    storeLanguage(std::nullopt);
}

TEST(LocalizationTest, VariantFollowsTheStoredLanguageAndTheSystemLanguage)
{
    const std::vector<std::tuple<std::optional<QJsonValue>, const char*, const char*>> cases = {
        {QJsonValue(QStringLiteral("ru")), "en_US", "ru"},
        {QJsonValue(QStringLiteral("es")), "ru_RU", "es"},
        {QJsonValue(QStringLiteral("en")), "ru_RU", "en"},
        {QJsonValue(QStringLiteral("system")), "ru_RU", "ru"},
        {std::nullopt, "es_MX", "es"},
        {QJsonValue(QStringLiteral("system")), "fr_FR", "en"},
    };
    for (const auto& [stored, locale, expected] : cases) {
        storeLanguage(stored);
        SystemLocale system(locale);
        // The variants are their own language codes, so the result names the one picked.
        EXPECT_EQ(localizedVariant(QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("es")),
                  QLatin1String(expected)) << locale;
    }
}

TEST(LocalizationTest, KeyWithoutRenderingComesBackInEveryLanguage)
{
    for (const char* language : {"system", "en", "ru", "es", "de"}) {
        storeLanguage(QJsonValue(QLatin1String(language)));
        // With this locale both "system" and the unrecognised "de" resolve to Russian, so they too
        // search for the key in a language that has renderings.
        SystemLocale system("ru_RU");
        EXPECT_EQ(localized(missingKey), missingKey) << language;
        EXPECT_EQ(localizedFromDefaults(missingKey), missingKey) << language;
        EXPECT_EQ(localized(QString()), QString()) << language;
    }
    for (const char* code : {"en", "ru", "es", "fr", ""})
        EXPECT_EQ(localizedForLanguage(missingKey, QLatin1String(code)), missingKey) << code;
}

TEST(LocalizationTest, ExplicitLanguageIgnoresTheSetting)
{
    // Spanish is stored so that a lookup that followed the setting would return the Spanish text
    // for the other codes below.
    storeLanguage(QJsonValue(QStringLiteral("es")));
    EXPECT_EQ(localizedForLanguage(updateKey, QStringLiteral("ru")), updateRussian);
    EXPECT_EQ(localizedForLanguage(updateKey, QStringLiteral("es")), updateSpanish);
    // No resolution of "system" and no map for English or anything else.
    for (const char* code : {"en", "system", "de", "RU", ""})
        EXPECT_EQ(localizedForLanguage(updateKey, QLatin1String(code)), updateKey) << code;
}

TEST(LocalizationTest, EnglishNeverBuildsTheTable)
{
    // An earlier test in the same process may have looked up Russian or Spanish and built the
    // table, and then isBuilt() says nothing about English.
    if (LocalizationTable::isBuilt())
        GTEST_SKIP() << "needs a process of its own, as ctest runs it";
    storeLanguage(QJsonValue(QStringLiteral("en")));
    EXPECT_EQ(localized(updateKey), updateKey);
    storeLanguage(QJsonValue(QStringLiteral("system")));
    // French is not offered and falls to English, so English is covered both as a choice and as
    // the system's result.
    SystemLocale system("fr_FR");
    EXPECT_EQ(localizedFromDefaults(updateKey), updateKey);
    // Has to come before the Russian lookup below, which builds the table.
    EXPECT_FALSE(LocalizationTable::isBuilt());

    storeLanguage(QJsonValue(QStringLiteral("ru")));
    EXPECT_EQ(localized(updateKey), updateRussian);
    // Shows that isBuilt() does turn true, without which the check above would prove nothing.
    EXPECT_TRUE(LocalizationTable::isBuilt());
}

TEST(LocalizationTest, LookupThenFormatFillsThePlaceholder)
{
    storeLanguage(QJsonValue(QStringLiteral("es")));
    // The order matters: the table is keyed by the text with %@ still in it, so the value goes in
    // after the lookup.
    EXPECT_EQ(localized(updateKey).replace(QStringLiteral("%@"), QStringLiteral("2.1")),
              QStringLiteral("Actualización disponible: 2.1"));
}

TEST(LocalizationTest, LanguageChangeAppliesToTheNextLookup)
{
    storeLanguage(QJsonValue(QStringLiteral("ru")));
    EXPECT_EQ(localizedFromDefaults(QStringLiteral("Help & Feedback")), QStringLiteral("Помощь и обратная связь"));
    // Nothing is reloaded between the two calls, so the setting has to be read again at the
    // lookup.
    storeLanguage(QJsonValue(QStringLiteral("es")));
    EXPECT_EQ(localizedFromDefaults(QStringLiteral("Help & Feedback")), QStringLiteral("Ayuda y comentarios"));
    storeLanguage(std::nullopt);
    // The setting is gone by now, so the English result comes from this locale. The lookups above
    // had an explicit language and needed no override.
    SystemLocale system("en_AU");
    EXPECT_EQ(localizedFromDefaults(QStringLiteral("Help & Feedback")), QStringLiteral("Help & Feedback"));
}

TEST(LocalizedDateStringTest, FormatsInTheBareLanguageLocale)
{
    // Built in local time, so the expected hours do not depend on the time zone of the machine.
    const QDateTime time(QDate(2026, 12, 15), QTime(10, 30, 5), Qt::LocalTime);
    struct Case {
        const char* language;
        DateStyle date;
        DateStyle time;
        QString expected;
    };
    // Language and style together decide how date and time are joined: English Medium uses "at",
    // English Short a comma, as do Russian and Spanish Medium. None drops its half, and None for
    // both gives an empty string.
    const std::vector<Case> cases = {
        {"en", DateStyle::Medium, DateStyle::Short, QStringLiteral("Dec 15, 2026 at 10:30 AM")},
        {"en", DateStyle::Long, DateStyle::None, QStringLiteral("December 15, 2026")},
        {"en", DateStyle::Short, DateStyle::Short, QStringLiteral("12/15/26, 10:30 AM")},
        {"en", DateStyle::Full, DateStyle::None, QStringLiteral("Tuesday, December 15, 2026")},
        {"en", DateStyle::None, DateStyle::Medium, QStringLiteral("10:30:05 AM")},
        {"ru", DateStyle::Long, DateStyle::None, QStringLiteral("15 декабря 2026 г.")},
        {"ru", DateStyle::Medium, DateStyle::Short, QStringLiteral("15 дек. 2026 г., 10:30")},
        {"ru", DateStyle::Short, DateStyle::None, QStringLiteral("15.12.2026")},
        {"es", DateStyle::Long, DateStyle::None, QStringLiteral("15 de diciembre de 2026")},
        {"es", DateStyle::Medium, DateStyle::Short, QStringLiteral("15 dic 2026, 10:30")},
        {"en", DateStyle::None, DateStyle::None, QString()},
    };
    for (const Case& c : cases) {
        storeLanguage(QJsonValue(QLatin1String(c.language)));
        // The system's region never leaks into an explicitly chosen language.
        SystemLocale system("en_GB");
        // British English puts the day before the month, so a leak of the region would turn
        // December 15 around in the English rows.
        EXPECT_EQ(localizedDateString(time, c.date, c.time), c.expected) << c.language;
    }
}

TEST(LocalizedDateStringTest, SystemSettingUsesTheSystemLanguage)
{
    const QDateTime time(QDate(2026, 1, 5), QTime(9, 0), Qt::LocalTime);
    storeLanguage(QJsonValue(QStringLiteral("system")));
    {
        // The braces end this override before the next one starts. Russian comes from the language
        // part of ru_UA.
        SystemLocale system("ru_UA");
        EXPECT_EQ(localizedDateString(time, DateStyle::Long, DateStyle::None), QStringLiteral("5 января 2026 г."));
    }
    {
        SystemLocale system("de_DE");
        // German falls to English for the format as well as the words: the month comes first and
        // no German month name appears.
        EXPECT_EQ(localizedDateString(time, DateStyle::Long, DateStyle::None), QStringLiteral("January 5, 2026"));
    }
}
