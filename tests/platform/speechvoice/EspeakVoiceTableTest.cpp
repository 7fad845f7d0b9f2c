// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/NullAudioOutput.h"
#include "platform/speechvoice/EspeakEngine.h"
#include "platform/speechvoice/EspeakSpeechSynthesizer.h"
#include "platform/speechvoice/EspeakVoiceTable.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct LookupCase {
    const char* language;
    std::optional<QString> voice;
};

// A cut of espeak-ng's own list: several voices claim "en" and "es" with
// different preferences, and regional codes stand beside their bare ones.
std::vector<EspeakVoice> fixtureVoices()
{
    return {
        {"gmw/en-029", {{"en-029", 5}, {"en", 10}}},
        {"gmw/en", {{"en-gb", 2}, {"en", 2}}},
        {"gmw/en-GB-scotland", {{"en-gb-scotland", 5}, {"en", 4}}},
        {"gmw/en-US", {{"en-us", 2}, {"en", 3}}},
        {"gmw/de", {{"de", 5}}},
        {"roa/es", {{"es", 5}}},
        {"roa/es-419", {{"es-419", 5}, {"es-mx", 6}, {"es", 6}}},
        {"zle/ru", {{"ru", 5}}},
        {"zle/ru-LV", {{"ru-lv", 2}}},
        {"roa/pt-BR", {{"pt-br", 5}, {"pt", 6}}},
        {"roa/pt", {{"pt", 5}, {"pt-pt", 5}}},
    };
}

TEST(EspeakVoiceTableTest, MatchesLanguageCodesExactlyAndPrefersEspeaksChoice)
{
    const EspeakVoiceTable table(fixtureVoices());
    const LookupCase cases[] = {
        {"en-US", QStringLiteral("gmw/en-US")},
        {"en-us", QStringLiteral("gmw/en-US")},
        {"EN_us", QStringLiteral("gmw/en-US")},
        {"en", QStringLiteral("gmw/en")}, // priority 2 beats 3, 4 and 10
        {"en-GB", QStringLiteral("gmw/en")},
        {"es", QStringLiteral("roa/es")},
        {"es-MX", QStringLiteral("roa/es-419")},
        {"de", QStringLiteral("gmw/de")},
        {"ru", QStringLiteral("zle/ru")},
        {"pt", QStringLiteral("roa/pt")},
        // Exact codes only: the caller widens "ru-RU" to "ru" itself.
        {"ru-RU", std::nullopt},
        {"de-DE", std::nullopt},
        {"e", std::nullopt},
        {"", std::nullopt},
    };
    for (const LookupCase& entry : cases)
        EXPECT_EQ(table.voiceFor(QString::fromLatin1(entry.language)), entry.voice) << entry.language;
}

TEST(EspeakVoiceTableTest, EqualPreferencesKeepTheVoiceListedFirst)
{
    const EspeakVoiceTable table({{"first", {{"xx", 5}}}, {"second", {{"xx", 5}}}});
    EXPECT_EQ(table.voiceFor(QStringLiteral("xx")), QStringLiteral("first"));
}

TEST(EspeakVoiceTableTest, TheInstalledVoicesCoverTheInterfaceLanguages)
{
    NullAudioOutput output;
    const EspeakSpeechSynthesizer synthesizer(output, EspeakEngine::shared());
    EXPECT_EQ(synthesizer.voiceForLanguage(QStringLiteral("en-US")), QStringLiteral("gmw/en-US"));
    EXPECT_EQ(synthesizer.voiceForLanguage(QStringLiteral("de")), QStringLiteral("gmw/de"));
    EXPECT_EQ(synthesizer.voiceForLanguage(QStringLiteral("es")), QStringLiteral("roa/es"));
    EXPECT_EQ(synthesizer.voiceForLanguage(QStringLiteral("ru")), QStringLiteral("zle/ru"));
    EXPECT_EQ(synthesizer.voiceForLanguage(QStringLiteral("ru-RU")), std::nullopt);
}

} // namespace
} // namespace qm
