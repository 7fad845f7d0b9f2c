// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/LocalizationTranslator.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The setting is shared and outlasts a test, so a test whose answer depends on the language stores
// it first.
void storeLanguage(const char* code)
{
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromUtf8(code));
}

// What Qt's translation path gives for `source` with the translator installed.
QString translated(const char* source)
{
    // Qt asks the installed translators and falls back to the source text when none answers. The
    // context "AnyView" is arbitrary, as the lookup does not depend on it.
    return QCoreApplication::translate("AnyView", source);
}

// The translator is installed once and the language changes between cases, so a language
// remembered at installation would fail from the second case on.
TEST(LocalizationTranslator, AnswersInTheInterfaceLanguageOfEachCall)
{
    LocalizationTranslator::installOnApplication();
    const struct {
        const char* language;
        const char* source;
        QString expected;
    } cases[] = {
        {"ru", "Help & Feedback", QStringLiteral("Помощь и обратная связь")},
        {"es", "Help & Feedback", QStringLiteral("Ayuda y comentarios")},
        {"en", "Help & Feedback", QStringLiteral("Help & Feedback")},
        // No rendering: Qt shows the source text.
        {"ru", "A text no table holds", QStringLiteral("A text no table holds")},
        {"es", "Search history…", QStringLiteral("Buscar en el historial…")},
        {"ru", "Search history…", QStringLiteral("Поиск в истории…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.source);
        storeLanguage(c.language);
        EXPECT_EQ(translated(c.source), c.expected);
    }
}

// Asks a translator directly, because through the application an empty answer would be hidden
// behind the source text.
TEST(LocalizationTranslator, LeavesEnglishAndUnknownTextsToQtAndIsNeverPassedOver)
{
    LocalizationTranslator translator;
    // A QTranslator with no loaded file calls itself empty by default, and installTranslator then
    // returns false.
    EXPECT_FALSE(translator.isEmpty());
    storeLanguage("en");
    EXPECT_TRUE(translator.translate("AnyView", "Help & Feedback").isEmpty());
    storeLanguage("ru");
    EXPECT_TRUE(translator.translate("AnyView", "A text no table holds").isEmpty());
    EXPECT_TRUE(translator.translate("AnyView", nullptr).isEmpty());
    EXPECT_EQ(translator.translate("OtherView", "Help & Feedback"), QStringLiteral("Помощь и обратная связь"));
}

TEST(LocalizationTranslator, IsInstalledOncePerApplication)
{
    LocalizationTranslator::installOnApplication();
    LocalizationTranslator::installOnApplication();
    // findChildren sees the translator because it is a child of the application. An installation
    // by an earlier test in the same process must not raise the count either.
    const auto installed = QCoreApplication::instance()->findChildren<LocalizationTranslator*>();
    EXPECT_EQ(installed.size(), 1);
}

} // namespace
} // namespace qm
