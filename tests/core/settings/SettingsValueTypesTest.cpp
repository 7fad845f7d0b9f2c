// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/SettingsKeys.h"
#include "core/types/HotkeyKeyChoice.h"
#include "core/types/HotkeyModifier.h"
#include "core/types/HotkeyModifierMask.h"
#include "core/types/LanguageChoice.h"
#include "core/types/ThemeMode.h"
#include "core/types/TranscriptionEngineKind.h"
#include "core/types/TranslateEngine.h"
#include "core/types/TranslateHotkeyMap.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Every case survives a round trip through its raw value, and raw values are
// matched exactly (no case folding, no trimming).
template <typename Enum, typename Cases, typename FromRaw>
void expectExactRawRoundTrip(Cases cases, FromRaw fromRaw)
{
    for (Enum value : cases) {
        const QString raw = rawValue(value);
        EXPECT_EQ(fromRaw(raw), value) << raw.toStdString();
        // Upper-casing must break the match unless it changes nothing: "en" becomes "EN", so both
        // sides are false, while a raw value with no lower-case letters makes both true.
        EXPECT_EQ(fromRaw(raw.toUpper()) == value, raw == raw.toUpper()) << raw.toStdString();
        EXPECT_FALSE(fromRaw(raw + QLatin1Char(' '))) << raw.toStdString();
    }
    // A null string, as a missing setting would give, must not turn into some first or default
    // case.
    EXPECT_FALSE(fromRaw(QString()));
}

TEST(SettingsValueTypes, EnumerationsRoundTripTheirExactRawValues)
{
    // The enumeration is named explicitly because it appears in no parameter of the helper and
    // cannot be deduced.
    expectExactRawRoundTrip<LanguageChoice>(LanguageChoices::allCases(), languageChoiceFromRaw);
    expectExactRawRoundTrip<TranscriptionEngineKind>(TranscriptionEngineKinds::allCases(),
                                                     transcriptionEngineKindFromRaw);
    expectExactRawRoundTrip<TranslateEngine>(TranslateEngines::allCases(), translateEngineFromRaw);
    expectExactRawRoundTrip<HotkeyModifier>(HotkeyModifiers::allCases(), hotkeyModifierFromRaw);
    expectExactRawRoundTrip<ThemeMode>(ThemeModes::allCases(), themeModeFromRaw);

    EXPECT_EQ(rawValue(TranslateEngine::builtIn), u"builtin");
    // The helper tries only the fully upper-cased form; a single capital letter is checked here.
    EXPECT_FALSE(themeModeFromRaw(QStringLiteral("Light")));
    EXPECT_EQ(TranscriptionEngineKinds::allCases().size(), 5u);
    // Pins the order of the cases, which the round trip would not notice.
    EXPECT_EQ(HotkeyModifiers::allCases().front(), HotkeyModifier::rightCommand);
}

TEST(SettingsValueTypes, LanguageChoiceCodesAndNames)
{
    // Fatal on a wrong count, since back() below needs a list that is not empty.
    ASSERT_EQ(LanguageChoices::allCases().size(), 18u);
    EXPECT_FALSE(languageChoiceFromRaw(QStringLiteral("EN")));
    EXPECT_EQ(languageChoiceFromRaw(QStringLiteral("en")), LanguageChoice::en);
    EXPECT_EQ(languageCode(LanguageChoice::en), QStringLiteral("en"));
    // Automatic detection has a raw value to store but no language code, so callers have to handle
    // the empty result.
    EXPECT_FALSE(languageCode(LanguageChoice::auto_));
    EXPECT_EQ(rawValue(LanguageChoice::auto_), u"auto");
    EXPECT_EQ(displayName(LanguageChoice::auto_), u"Auto-detect");
    EXPECT_EQ(displayName(LanguageChoice::ru), u"Русский");
    // The second character is U+2018, not an ASCII apostrophe; the escape makes that visible.
    EXPECT_EQ(displayName(LanguageChoice::uz), QString::fromUtf8("O\u2018zbekcha"));
    EXPECT_EQ(rawValue(LanguageChoices::allCases().back()), u"uz");
}

TEST(SettingsValueTypes, SelectableEnginesDependOnTheSystemSpeechEngine)
{
    using K = TranscriptionEngineKind;
    const std::vector<K> without{K::whisper, K::gigaamV3};
    const std::vector<K> with{K::whisper, K::gigaamV3, K::appleSpeech};
    // The two versions sit on either side of the boundary: 25.9 leaves appleSpeech out, 26.0
    // offers it. The other two of the five kinds appear in neither list.
    EXPECT_EQ(TranscriptionEngineKinds::selectableCases(QVersionNumber(25, 9)), without);
    EXPECT_EQ(TranscriptionEngineKinds::selectableCases(QVersionNumber(26, 0)), with);
    EXPECT_EQ(TranscriptionEngineKinds::selectableCases(), with);
}

TEST(SettingsValueTypes, ModifierMaskGlyphsAndFlags)
{
    // The rows give the bits as 1 Ctrl, 2 Alt, 4 Shift and 8 Super, with flags 0x1000, 0x800,
    // 0x200 and 0x100. Mask 7 is therefore 0x1000 + 0x800 + 0x200 = 0x1a00, and names are listed
    // in bit order.
    const struct {
        std::int64_t mask;
        const char* names;
        std::uint32_t flags;
    } cases[] = {
        {0, "", 0},
        {7, "Ctrl+Alt+Shift", 0x1a00},
        {8, "Super", 0x100},
        {15, "Ctrl+Alt+Shift+Super", 0x1b00},
        {16, "", 0},       // unknown bits are ignored
        {16 | 4, "Shift", 0x200},
        {9, "Ctrl+Super", 0x1100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modifierNames(c.mask).join(u'+'), QString::fromLatin1(c.names)) << c.mask;
        EXPECT_EQ(carbonModifierFlags(c.mask), c.flags) << c.mask;
    }
    // A mask made up only of unknown bits counts as having no modifier, although it is not zero.
    EXPECT_FALSE(HotkeyModifierMask::hasModifier(16));
    EXPECT_TRUE(HotkeyModifierMask::hasModifier(8));
}

TEST(SettingsValueTypes, KeyCodeLabels)
{
    ASSERT_EQ(hotkeyKeyChoices().size(), 24u);
    EXPECT_EQ(hotkeyKeyChoices().front().keyCode, 49);
    EXPECT_EQ(hotkeyKeyChoices().back().keyCode, 100);
    EXPECT_EQ(keyCodeDisplayName(49), u"Space");
    EXPECT_EQ(keyCodeDisplayName(36), u"Enter");
    EXPECT_EQ(keyCodeDisplayName(48), u"Tab");
    EXPECT_EQ(keyCodeDisplayName(122), u"F1");
    // A code without a name still gets a readable label holding its number, sign included.
    EXPECT_EQ(keyCodeDisplayName(9), u"key#9");
    EXPECT_EQ(keyCodeDisplayName(-3), u"key#-3");
    EXPECT_EQ(chordDisplayName(37, 7), u"Ctrl+Alt+Shift+L");
    EXPECT_EQ(chordDisplayName(49, 7), u"Ctrl+Alt+Shift+Space");
    EXPECT_EQ(chordDisplayName(8, 15), u"Ctrl+Alt+Shift+Super+C");
    // With no modifiers the key stands alone, without a leading plus sign.
    EXPECT_EQ(chordDisplayName(8, 0), u"C");
    EXPECT_EQ(chordDisplayName(8, 16 | 4), u"Shift+C");
}

// The key and modifier words follow the interface language; letters and
// function keys read the same in every language.
TEST(SettingsValueTypes, KeyNamesInTheInterfaceLanguage)
{
    const struct {
        const char* language;
        const char* space;
        const char* chord;
    } cases[] = {
        {"en", "Space", "Ctrl+Alt+Shift+Space"},
        {"ru", "Пробел", "Ctrl+Alt+Shift+Пробел"},
        {"es", "Espacio", "Ctrl+Alt+Mayús+Espacio"},
    };
    for (const auto& c : cases) {
        // The naming functions take no language, so it reaches them through the shared defaults.
        // The same key is asked again on each pass, which would expose a label kept from the
        // previous language.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        EXPECT_EQ(keyCodeDisplayName(49), QString::fromUtf8(c.space)) << c.language;
        EXPECT_EQ(hotkeyKeyChoices().front().labelText(), QString::fromUtf8(c.space)) << c.language;
        EXPECT_EQ(chordDisplayName(49, 7), QString::fromUtf8(c.chord)) << c.language;
        EXPECT_EQ(keyCodeDisplayName(122), u"F1") << c.language;
    }
    // The defaults outlive this test, and the label tests above expect English words.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

TEST(SettingsValueTypes, ParseTranslateHotkeyMap)
{
    // The first row shows the clean-up: keys become upper case, languages lower case, and an entry
    // with an empty key or an empty language is dropped, so only E with "en" is left of three.
    const struct {
        const char* text;
        TranslateHotkeyMap expected;
    } cases[] = {
        {R"({"e":"EN","":"fr","g":""})", {{"E", "en"}}},
        {R"({"M":"en","N":"es"})", {{"M", "en"}, {"N", "es"}}},
        {R"(["M","en"])", {}},
        {"", {}},
        {"{not json", {}},
        {R"({"M":"en","N":5})", {}}, // a value that is not text spoils the whole map
        {R"({"M":{"x":"y"}})", {}},
        {R"("M")", {}},
    };
    // Unusable text gives an empty map, not an error the caller would have to handle.
    for (const auto& c : cases)
        EXPECT_EQ(parseTranslateHotkeyMap(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(SettingsValueTypes, EncodeTranslateHotkeyMap)
{
    EXPECT_EQ(encodeTranslateHotkeyMap({}), u"{}");
    EXPECT_EQ(defaultTranslateHotkeyMapJSON(u"auto"_qs, u"ru"_qs), QStringLiteral(R"({"M":"en","N":"es"})"));
    // Nineteen characters means compact JSON, with no spaces or line breaks.
    EXPECT_EQ(defaultTranslateHotkeyMapJSON(u"auto"_qs, u"ru"_qs).size(), 19);

    // The quotation marks force the encoder to escape. Keys are already upper case and values
    // lower case, so the parser's clean-up leaves them alone and the maps can be equal.
    const TranslateHotkeyMap map{{"A", "de"}, {"B", "fr"}, {"Z", "\"quoted\""}};
    EXPECT_EQ(parseTranslateHotkeyMap(encodeTranslateHotkeyMap(map)), map);
}

} // namespace
} // namespace qm
