// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionFixture.h"
#include "VoiceOptionsModel.h"

#include <QSignalSpy>

namespace qm {
namespace {

// Checks the model behind the voice options: which rows it shows, which picker entry and word
// stand for a stored setting, and what a control writes back. Tests either write the fixture's
// settings and read the model, or use a control on the model and read the settings, so the
// settings are the state both sides share. One model serves a whole table of cases, so its answers
// must follow changes made after it was built. Cases run in order and leave their last values in
// the settings.
class VoiceOptionsTest : public test::SectionFixture {};

TEST_F(VoiceOptionsTest, TheChosenVoiceDecidesTheRows)
{
    struct Case {
        const char* engine;
        bool developerMode;
        bool consent;
        bool hasReference;
        bool neural;
        bool developerRows;
        bool myVoice;
        bool premium;
    };
    // Developer mode adds its rows only for supertonic: the system case has it on and still
    // expects none. For qwen3tts, consent together with a reference gives my voice; with either
    // one missing, the premium row shows instead.
    const Case cases[] = {
        {"system", true, true, true, false, false, false, false},
        {"", false, false, false, false, false, false, false},
        {"supertonic", false, true, true, true, false, false, false},
        {"supertonic", true, false, false, true, true, false, false},
        {"qwen3tts", true, true, true, false, false, true, false},
        {"qwen3tts", false, true, false, false, false, false, true},
        {"qwen3tts", false, false, true, false, false, false, true},
    };
    VoiceOptionsModel options(context());
    for (const Case& c : cases) {
        // The engine name alone would not tell the three qwen3tts cases apart, so the trace adds
        // each flag that is on.
        SCOPED_TRACE(std::string(c.engine) + (c.developerMode ? " developer" : "") + (c.consent ? " consent" : "") +
                     (c.hasReference ? " reference" : ""));
        settings.setTtsEngineRaw(QString::fromUtf8(c.engine));
        settings.setDeveloperMode(c.developerMode);
        settings.setQwenVoiceCloneConsent(c.consent);
        voice.hasReference = c.hasReference;
        EXPECT_EQ(options.showsNeuralVoiceRows(), c.neural);
        EXPECT_EQ(options.showsDeveloperRows(), c.developerRows);
        EXPECT_EQ(options.showsMyVoice(), c.myVoice);
        EXPECT_EQ(options.showsPremiumVoice(), c.premium);
    }

    // Without a way to know of a recording, the studio voice offers the presets.
    ModelsPaneContext noVoice = context();
    noVoice.voice = nullptr;
    VoiceOptionsModel withoutStore(noVoice);
    // The loop's last case left the engine at qwen3tts with consent off and a reference present.
    // With consent on, the null voice pointer is the one thing left that can lead to the premium
    // row.
    settings.setQwenVoiceCloneConsent(true);
    EXPECT_TRUE(withoutStore.showsPremiumVoice());
}

TEST_F(VoiceOptionsTest, PickersSelectOnlyExactValuesButAlwaysHaveAWord)
{
    VoiceOptionsModel options(context());
    // The index matches the stored text exactly and is -1 otherwise, while the word falls back to
    // "Female". A lower-case "m" therefore gives -1 and "Female", not "Male".
    const struct {
        const char* gender;
        int index;
        const char* value;
    } genders[] = {{"F", 0, "Female"}, {"M", 1, "Male"}, {"m", -1, "Female"}, {"", -1, "Female"}};
    for (const auto& c : genders) {
        settings.setSupertonicGender(QString::fromUtf8(c.gender));
        EXPECT_EQ(options.genderIndex(), c.index) << c.gender;
        EXPECT_EQ(options.genderValue(), QString::fromUtf8(c.value)) << c.gender;
    }

    // Entries sit at 4, 8, 16 and 24 steps. A count between two entries selects none but takes the
    // word of the lower one, so 23 reads "High"; 40, past the last entry, reads "Maximum".
    const struct {
        qint64 steps;
        int index;
        const char* value;
    } qualities[] = {{4, 0, "Fast"},  {7, -1, "Fast"},     {8, 1, "Balanced"},  {12, -1, "Balanced"},
                     {16, 2, "High"}, {23, -1, "High"},    {24, 3, "Maximum"}, {40, -1, "Maximum"}};
    for (const auto& c : qualities) {
        settings.setSupertonicSteps(c.steps);
        EXPECT_EQ(options.qualityIndex(), c.index) << c.steps;
        EXPECT_EQ(options.qualityValue(), QString::fromUtf8(c.value)) << c.steps;
    }

    const struct {
        const char* stored;
        int index;
        const char* value;
    } languages[] = {{"auto", 0, "Auto"}, {"en", 1, "EN"}, {"ru", 2, "RU"}, {"vi", 31, "VI"}, {"na", -1, "NA"}};
    for (const auto& c : languages) {
        settings.setSupertonicLang(QString::fromUtf8(c.stored));
        EXPECT_EQ(options.languageIndex(), c.index) << c.stored;
        EXPECT_EQ(options.languageValue(), QString::fromUtf8(c.value)) << c.stored;
    }
    EXPECT_EQ(options.languageOptions().size(), 32) << "Auto and 31 codes; \"na\" is left out";
    EXPECT_FALSE(options.languageOptions().contains(QStringLiteral("NA")));

    // Speakers differ from the other pickers: an unknown name selects entry 0 instead of -1, and
    // case and outer spaces are ignored, so " serena " finds entry 3.
    const struct {
        const char* stored;
        int index;
        const char* value;
    } speakers[] = {{"Ryan", 0, "Ryan"}, {" serena ", 3, "Serena"}, {"UNCLE_FU", 4, "Uncle_Fu"}, {"nobody", 0, "Ryan"}};
    for (const auto& c : speakers) {
        settings.setQwenTTSVoiceRaw(QString::fromUtf8(c.stored));
        EXPECT_EQ(options.speakerIndex(), c.index) << c.stored;
        EXPECT_EQ(options.speakerValue(), QString::fromUtf8(c.value)) << c.stored;
    }
}

TEST_F(VoiceOptionsTest, ControlsWriteTheirSettings)
{
    VoiceOptionsModel options(context());
    QSignalSpy changed(&options, &VoiceOptionsModel::changed);

    options.chooseGender(1);
    EXPECT_EQ(settings.supertonicGender(), QStringLiteral("M"));
    // A variant is passed as its own number, not as a zero-based picker index like the other
    // choices here. A number out of range leaves the stored one untouched.
    options.chooseVariant(5);
    EXPECT_EQ(settings.supertonicVoiceIndex(), 5);
    options.chooseVariant(6);
    EXPECT_EQ(settings.supertonicVoiceIndex(), 5) << "only 1 to 5";
    options.chooseQuality(2);
    EXPECT_EQ(settings.supertonicSteps(), 16);
    options.chooseLanguage(3);
    EXPECT_EQ(settings.supertonicLang(), QStringLiteral("es"));
    options.chooseLanguage(0);
    EXPECT_EQ(settings.supertonicLang(), QStringLiteral("auto"));
    settings.setQwenTTSVoiceRaw(QStringLiteral(" serena "));
    options.chooseSpeaker(1);
    EXPECT_EQ(settings.qwenTTSVoiceRaw(), QStringLiteral("Aiden"));
    EXPECT_GT(changed.count(), 0);

    // Speeds are held between 0.7 and 1.4 before they are stored: 2.0 becomes 1.4 and 0.2 becomes
    // 0.7. The text is made from the stored value, with two decimals.
    const struct {
        double chosen;
        double stored;
        const char* text;
    } speeds[] = {{0.7, 0.7, "0.70×"}, {1.05, 1.05, "1.05×"}, {2.0, 1.4, "1.40×"}, {0.2, 0.7, "0.70×"}};
    for (const auto& c : speeds) {
        options.chooseSpeed(c.chosen);
        EXPECT_DOUBLE_EQ(settings.supertonicSpeed(), c.stored) << c.chosen;
        EXPECT_EQ(options.speedText(), QString::fromUtf8(c.text)) << c.chosen;
    }
}

TEST_F(VoiceOptionsTest, PremiumSubtitleNamesQwenOnlyWithModelNames)
{
    VoiceOptionsModel options(context());
    EXPECT_EQ(options.premiumSubtitle(),
              QStringLiteral("Preset studio voices run through the explicitly installed local Beta pack."));
    settings.setShowModelNames(true);
    EXPECT_EQ(options.premiumSubtitle(),
              QStringLiteral("Preset Qwen voices run through the explicitly installed local Beta pack."));
}

} // namespace
} // namespace qm
