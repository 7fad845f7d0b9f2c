// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictationPaneModel.h"
#include "base/WorkPool.h"
#include "SettingsViewModule.h"
#include "core/MenuBarNotifications.h"
#include "core/SettingsSectionRequest.h"
#include "core/roles/DictationControl.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryKeychain.h"
#include "platform/UserDefaults.h"
#include "support/InstalledSpeech.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <tuple>

namespace qm {
namespace {

using namespace test;

// A dictation controller whose accessibility access the test grants.
class FakeAccess final : public DictationControl {
public:
    void attach() override {}
    void start() override {}
    State state() override { return State::idle; }
    void toggle() override {}
    void requestAccessibility() override { ++requests; }
    bool needsAccessibility() override { return missing; }
    bool assistiveTechnologiesEnabled() override { return atSpi; }
    bool missing = true;
    bool atSpi = false;
    int requests = 0;
};

struct DictationFixture {
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    FakeAccess dictation;
    WorkPool work;
    DictationPaneModel pane{work, settings, &dictation, {}};
};

TEST(DictationPaneModel, TheDefaultsReadInThisKeyboardsWordsWithTheRewriteOff)
{
    DictationFixture f;
    EXPECT_EQ(f.pane.hotkeyTitle(), u"Hold Right Super anywhere to dictate"_qs);
    EXPECT_EQ(f.pane.languageIndex(), 0);
    EXPECT_EQ(f.pane.languageAccessibleValue(), u"Auto-detect"_qs);
    EXPECT_EQ(f.pane.languageNames().size(), 18);
    EXPECT_FALSE(f.pane.rewriteAvailable());
    // A stored rewrite stays stored, but without the model its row stays hidden.
    f.settings.setEnableLLMCleanup(true);
    EXPECT_FALSE(f.pane.showsContextAwareRow());
    EXPECT_TRUE(f.settings.enableLLMCleanup());
}

// What the language row says "Auto" does, against what is installed: that it
// detects only where an installed engine identifies the language (or nothing
// is known yet), else the one language it takes the speech for.
TEST(DictationPaneModel, TheAutoSentenceIsTrueOfWhatIsInstalled)
{
    const QString detecting = u"Auto uses the newest installed multilingual live recognizer and detects Russian "
                              "itself. Select Russian to lock recognition to ru-RU; file transcription keeps its "
                              "own language setting."_qs;
    const struct {
        const char* name;
        std::optional<SpeechLanguageSupport> support; // none: no setup given
        QString subtitle;
    } rows[] = {
        {"no setup", std::nullopt, detecting},
        {"not known yet", SpeechLanguageSupport{}, detecting},
        {"an engine that detects", detectingSpeech(), detecting},
        {"the English-only engine", englishOnlySpeech(),
         u"Auto takes the speech for “English”: the live recognizer installed on this computer detects no other "
         "language. File transcription keeps its own language setting."_qs},
        {"no engine", noSpeechEngine(), u"No speech engine is installed on this computer, so nothing can be transcribed yet."_qs},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DictationFixture f;
        DictationPaneModel pane{f.work, f.settings, &f.dictation, {}, nullptr, setupPublishing(row.support)};
        EXPECT_EQ(pane.languageSubtitle(), row.subtitle);
    }
}

// The clean-up rows' examples against what is installed: Russian fillers and
// numbers only where Russian can be dictated (or nothing is known yet).
TEST(DictationPaneModel, TheCleanUpExamplesAreInALanguageThatCanBeDictated)
{
    const QString allFillers = u"Strips «um», «uh», «ну», «эээ», «как бы»."_qs;
    const QString englishFillers = u"Strips «um», «uh»."_qs;
    const QString allNumbers = u"«twenty percent» → «20%», «сто рублей» → «100₽», «two thousand twenty four» → «2024»."_qs;
    const QString englishNumbers = u"«twenty percent» → «20%», «two thousand twenty four» → «2024»."_qs;
    const struct {
        const char* name;
        std::optional<SpeechLanguageSupport> support; // none: no setup given
        QString fillers;
        QString numbers;
    } rows[] = {
        {"no setup", std::nullopt, allFillers, allNumbers},
        {"not known yet", SpeechLanguageSupport{}, allFillers, allNumbers},
        {"an engine that detects", detectingSpeech(), allFillers, allNumbers},
        {"the English-only engine", englishOnlySpeech(), englishFillers, englishNumbers},
        {"no engine", noSpeechEngine(), englishFillers, englishNumbers},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DictationFixture f;
        DictationPaneModel pane{f.work, f.settings, &f.dictation, {}, nullptr, setupPublishing(row.support)};
        EXPECT_EQ(pane.fillersSubtitle(), row.fillers);
        EXPECT_EQ(pane.numbersSubtitle(), row.numbers);
    }
}

// Values no key or language names read as the defaults, and reading them
// writes nothing back.
TEST(DictationPaneModel, BadStoredValuesShowTheFallbackAndStayAsTheyAre)
{
    DictationFixture f;
    f.defaults.setString(u"hotkey.modifier"_qs, u"x"_qs);
    f.defaults.setString(u"dictation.language.choice"_qs, u"zz"_qs);
    EXPECT_EQ(f.pane.hotkeyTitle(), u"Hold Right Super anywhere to dictate"_qs);
    EXPECT_EQ(f.pane.languageIndex(), -1);
    EXPECT_EQ(f.pane.languageAccessibleValue(), u"Auto-detect"_qs);
    EXPECT_EQ(f.settings.hotkeyModifierRaw(), u"x"_qs);
    EXPECT_EQ(f.settings.dictationLanguageRaw(), u"zz"_qs);
    f.pane.setLanguageIndex(2);
    EXPECT_EQ(f.settings.dictationLanguageRaw(), u"ru"_qs);
    f.defaults.setString(u"hotkey.modifier"_qs, u"rightOption"_qs);
    EXPECT_EQ(f.pane.hotkeyTitle(), u"Hold Right Alt anywhere to dictate"_qs);
}

// While access is missing the button checks again and the subtitle says
// what to turn on; once granted it reads "Granted".
TEST(DictationPaneModel, TheAccessRowFollowsTheController)
{
    DictationFixture f;
    EXPECT_EQ(f.pane.accessibilityButtonTitle(), u"Check again"_qs);
    EXPECT_TRUE(f.pane.accessibilitySubtitle().contains(u"AT-SPI"_qs));
    QSignalSpy changed(&f.pane, &DictationPaneModel::accessibilityChanged);
    f.pane.checkAccessibility();
    EXPECT_EQ(f.dictation.requests, 1);
    const int afterCheck = changed.count();
    emit f.dictation.changed(); // a level, say: the access is as it was
    EXPECT_EQ(changed.count(), afterCheck);
    // X11 pastes without assistive technologies: nothing is missing, but
    // nothing was granted, so the row claims no grant and can check again.
    f.dictation.missing = false;
    emit f.dictation.changed();
    EXPECT_EQ(changed.count(), afterCheck + 1);
    EXPECT_FALSE(f.pane.needsAccessibility());
    EXPECT_FALSE(f.pane.accessibilityGranted());
    EXPECT_EQ(f.pane.accessibilityButtonTitle(), u"Check again"_qs);
    EXPECT_EQ(f.pane.accessibilitySubtitle(), u"Detect the global hotkey and paste into the focused text field."_qs);
    // AT-SPI turned on: now it is granted.
    f.dictation.atSpi = true;
    emit f.dictation.changed();
    EXPECT_EQ(changed.count(), afterCheck + 2);
    EXPECT_TRUE(f.pane.accessibilityGranted());
    EXPECT_EQ(f.pane.accessibilityButtonTitle(), u"Granted"_qs);
}

// The way to the Hotkeys section shows once that section has its pane.
TEST(DictationPaneModel, OpenHotkeysAsksForThatSectionOnce)
{
    DictationFixture f;
    EXPECT_FALSE(f.pane.canOpenHotkeys());
    setSettingsSectionAvailable(u"hotkeys"_qs);
    EXPECT_TRUE(f.pane.canOpenHotkeys());
    QSignalSpy posted(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection);
    f.pane.openHotkeys();
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.at(0).at(0).toMap(), (QVariantMap{{u"section"_qs, u"hotkeys"_qs}}));
}

class DictationPaneViewTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    void TearDown() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
};

// The pane loads without a warning with the rewrite switch disabled; clearing
// the vocabulary stores the empty text.
TEST_P(DictationPaneViewTest, LoadsWithTheRewriteDisabledAndStoresTheVocabulary)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
    DictationFixture f;
    f.settings.setCustomVocabulary(u"Вильгорин"_qs);
    ViewHarness harness;
    SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    const QSize size(760, 2000);
    harness.window().resize(size);
    QQuickItem* item = harness.load(u"DictationPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&f.pane)}},
                                    {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    item->setSize(size);
    harness.window().resize(size);
    harness.settle();
    keepPicture(harness.grab(), u"dictation-pane-%1-%2"_qs.arg(theme(), language()));

    // A subtitle that wraps to several lines stays inside its card.
    QQuickItem* languageCard = findNamed(findNamed(item, u"languageSection"_qs), u"sectionCard"_qs);
    ASSERT_NE(languageCard, nullptr);
    QQuickItem* subtitle = findNamed(languageCard, u"rowSubtitle"_qs);
    ASSERT_NE(subtitle, nullptr);
    EXPECT_GT(subtitle->height(), 40.0);
    EXPECT_LE(subtitle->mapToItem(languageCard, QPointF(0, subtitle->height())).y(), languageCard->height());

    QQuickItem* rewrite = findNamed(item, u"rewriteSwitch"_qs);
    ASSERT_NE(rewrite, nullptr);
    EXPECT_FALSE(rewrite->isEnabled());
    QQuickItem* note = findNamed(item, u"rewriteNote"_qs);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    QQuickItem* contextRow = findNamed(item, u"contextAwareRow"_qs);
    ASSERT_NE(contextRow, nullptr);
    EXPECT_FALSE(contextRow->isVisible());
    QQuickItem* vocabulary = findNamed(item, u"vocabularyEditor"_qs);
    ASSERT_NE(vocabulary, nullptr);
    EXPECT_EQ(vocabulary->property("text").toString(), u"Вильгорин"_qs);
    vocabulary->setProperty("text", QString());
    EXPECT_EQ(f.settings.customVocabulary(), QString());
    EXPECT_TRUE(f.defaults.contains(u"transcribe.vocabulary"_qs));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, DictationPaneViewTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
