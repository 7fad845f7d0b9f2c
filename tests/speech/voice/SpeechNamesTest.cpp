// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "speech/gigaam/GigaAMMultilingualMode.h"
#include "speech/voice/QwenSpeakerName.h"
#include "speech/voice/SpeechLanguages.h"
#include "speech/voice/SpeechVoiceControl.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(SpeechNamesTest, PresetVoiceNamesMatchWithoutCaseAndFallBackToRyan)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("uncle_fu"), QStringLiteral("Uncle_Fu")},
        {QStringLiteral("  SOHEE\n"), QStringLiteral("Sohee")},
        {QStringLiteral("Uncle Fu"), QStringLiteral("Ryan")},
        {QString(), QStringLiteral("Ryan")},
        {std::nullopt, QStringLiteral("Ryan")},
        {QStringLiteral("ono_anna"), QStringLiteral("Ono_Anna")},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(canonicalQwenSpeakerName(name), expected) << name.value_or(QStringLiteral("<none>")).toStdString();
    EXPECT_EQ(qwenSpeakerNames().size(), 9);
}

// The settings store's migration through the speech area's voice role: a
// stored preset voice the speech server does not offer becomes "Ryan", one it
// offers takes its canonical spelling, and nothing is written when none is stored.
TEST(SpeechNamesTest, TheSettingsMigrationRenamesStoredVoicesThroughTheVoiceRole)
{
    AppSettingsRoles roles;
    roles.voice = std::make_shared<SpeechVoiceControl>();
    EXPECT_TRUE(roles.voice->isPartOfBuild());
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("Bob"), QStringLiteral("Ryan")},
        {QStringLiteral(" uncle_fu "), QStringLiteral("Uncle_Fu")},
        {QStringLiteral("Serena"), QStringLiteral("Serena")},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [stored, expected] : cases) {
        InMemoryUserDefaults defaults;
        InMemoryKeychain keychain;
        if (stored)
            SettingsKeys::qwenTTSVoiceRaw.write(defaults, *stored);
        AppSettings settings(defaults, keychain, roles);
        EXPECT_EQ(SettingsKeys::qwenTTSVoiceRaw.stored(defaults), expected) << stored.value_or(u"<none>"_qs).toStdString();
    }
    bool answered = true;
    roles.voice->modelReady(false, [&answered](bool ready) { answered = ready; });
    EXPECT_FALSE(answered);
    EXPECT_FALSE(roles.voice->hasUsableVoiceReference(true));
}

TEST(SpeechNamesTest, LanguageNamesAndTheMultilingualEngineLanguages)
{
    EXPECT_EQ(englishLanguageName(LanguageChoice::auto_), std::nullopt);
    EXPECT_EQ(englishLanguageName(LanguageChoice::uk), QStringLiteral("Ukrainian"));
    EXPECT_EQ(englishLanguageName(LanguageChoice::uz), QStringLiteral("Uzbek"));
    EXPECT_EQ(englishLanguageName(LanguageChoice::pt), QStringLiteral("Portuguese"));
    for (LanguageChoice choice : LanguageChoices::allCases()) {
        const bool expected = choice == LanguageChoice::ru || choice == LanguageChoice::kk ||
                              choice == LanguageChoice::ky || choice == LanguageChoice::uz;
        EXPECT_EQ(isGigaAMLanguage(choice), expected) << rawValue(choice).toStdString();
        if (choice != LanguageChoice::auto_)
            EXPECT_TRUE(englishLanguageName(choice).has_value()) << rawValue(choice).toStdString();
    }
}

TEST(SpeechNamesTest, MultilingualModesByRawValueAndTheirDownloadSizes)
{
    EXPECT_EQ(gigaAMMultilingualModeFromRaw(QStringLiteral("maximum600M")), GigaAMMultilingualMode::maximum600M);
    EXPECT_EQ(gigaAMMultilingualModeFromRaw(QStringLiteral("Maximum600M")), std::nullopt);
    EXPECT_EQ(gigaAMMultilingualModeFromRaw(QStringLiteral("compact220M")), GigaAMMultilingualMode::compact220M);
    EXPECT_EQ(GigaAMMultilingualModes::allCases().size(), 2U);
    EXPECT_EQ(downloadBytes(GigaAMMultilingualMode::compact220M), 885'371'726);
    EXPECT_EQ(downloadBytes(GigaAMMultilingualMode::maximum600M), 2'344'722'100);
}

} // namespace
} // namespace qm
