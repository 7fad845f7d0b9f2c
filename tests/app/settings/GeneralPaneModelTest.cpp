// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictationHistory.h"
#include "GeneralPaneModel.h"
#include "LaunchAtLoginSwitch.h"
#include "SettingsViewModule.h"
#include "SetupHarness.h"
#include "core/MenuBarNotifications.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <tuple>

namespace qm {
namespace {

using namespace test;

// A login item the desktop may refuse to change.
class FakeLaunchAtLogin final : public LaunchAtLoginSwitch {
public:
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool wanted) override
    {
        // Counts the request before looking at refuses, so a test can tell a refused change from
        // one that never arrived: after one accepted and one refused call, calls is 2 and enabled
        // still holds the first value.
        ++calls;
        if (!refuses)
            enabled = wanted;
    }
    bool enabled = false;
    bool refuses = false;
    int calls = 0;
};

class FakeDictations final : public DictationHistory {
public:
    int dictationCount() const override { return count; }
    void purgeDictations() override
    {
        ++purges;
        // Empties the fake as a real deletion would, so a later switch-off in the same test finds
        // nothing left to ask about.
        count = 0;
    }
    int count = 0;
    int purges = 0;
};

struct GeneralFixture {
    // Fills the context with the addresses of members of this same fixture. A model built from it
    // has to be declared after the fixture, so that it is destroyed first.
    GeneralFixture()
    {
        context.settings = setup.settings.get();
        context.adaptive = setup.controller.get();
        context.launchAtLogin = &launch;
        context.dictations = &dictations;
    }
    SetupHarness setup;
    FakeLaunchAtLogin launch;
    FakeDictations dictations;
    GeneralPaneModel::Context context;
};

TEST(GeneralPaneModel, TheComputerReadsItsProcessorAndWholeGibibytes)
{
    // One gibibyte is 1,073,741,824 bytes, so the first case is exactly 16 of them. The last is
    // one byte short of that and must read 15: the size is cut down to whole units, not rounded.
    const struct {
        quint64 bytes;
        const char* shown;
    } cases[] = {{17'179'869'184ULL, "Ryzen · 16 GB"}, {25'769'803'776ULL, "Ryzen · 24 GB"}, {17'179'869'183ULL, "Ryzen · 15 GB"}};
    for (const auto& c : cases)
        EXPECT_EQ(GeneralPaneModel::hardwareSummary(u"Ryzen"_qs, c.bytes), QString::fromUtf8(c.shown));
    // The summary takes no language argument, so the test sets the language in the shared standard
    // defaults. The write after the check puts English back, which the title checks below expect.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"ru"_qs);
    EXPECT_EQ(GeneralPaneModel::hardwareSummary(u"Ryzen"_qs, 17'179'869'184ULL), u"Ryzen · 16 ГБ"_qs);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);

    GeneralFixture f;
    GeneralPaneModel model(f.context);
    // No scan has been delivered yet, so the title is a placeholder rather than a blank or a size
    // of 0 GB.
    EXPECT_EQ(model.computerTitle(), u"Checking this computer…"_qs);
    // The spy records signals sent after it is made, so it has to exist before the scan is
    // delivered.
    QSignalSpy changed(&model, &GeneralPaneModel::computerChanged);
    MacHardwareSnapshot hardware = largeComputer();
    hardware.chipName = u"Ryzen 7"_qs;
    hardware.physicalMemoryBytes = 25'769'803'776ULL;
    f.setup.scan(scanResult(handPlan(hardware, AdaptiveModelID::systemSpeech, AdaptiveModelID::gemma4E2B4Bit, std::nullopt), hardware));
    // At least one, because the number of signals per scan is left open; what matters is that a
    // view bound to the title is told to read it again.
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.computerTitle(), u"Ryzen 7 · 24 GB"_qs);
}

// Unknown stored texts read as the fallbacks and write nothing; a choice
// stores its raw value.
TEST(GeneralPaneModel, ThemeAndLanguageFallBackAndStoreTheirRawValues)
{
    GeneralFixture f;
    GeneralPaneModel model(f.context);
    f.setup.settings->setThemeModeRaw(u"neon"_qs);
    f.setup.settings->setUiLanguageRaw(u"zz"_qs);
    // The fallback is index 0, which looks like any other position. The index alone cannot show
    // what is stored, so the raw texts are compared as well.
    EXPECT_EQ(model.themeIndex(), 0);
    EXPECT_EQ(model.languageIndex(), 0);
    EXPECT_EQ(f.setup.settings->themeModeRaw(), u"neon"_qs);
    EXPECT_EQ(f.setup.settings->uiLanguageRaw(), u"zz"_qs);

    // Positions are tied to raw texts: theme 1 is light and 2 is system, language 3 is es.
    // Reordering the choices without their raw texts would store the wrong value.
    model.setThemeIndex(2);
    EXPECT_EQ(f.setup.settings->themeModeRaw(), u"system"_qs);
    model.setThemeIndex(1);
    EXPECT_EQ(f.setup.settings->themeModeRaw(), u"light"_qs);
    model.setLanguageIndex(3);
    EXPECT_EQ(f.setup.settings->uiLanguageRaw(), u"es"_qs);
    EXPECT_EQ(model.languageIndex(), 3);
    // Retention is passed and stored as the number of days itself, not as a position like the two
    // choices above.
    model.setRetentionDays(90);
    EXPECT_EQ(f.setup.settings->historyRetentionDays(), 90);
}

// The switch shows the login item's real state: a refused change reads back off.
TEST(GeneralPaneModel, LaunchAtLoginShowsWhatTheDesktopHolds)
{
    GeneralFixture f;
    GeneralPaneModel model(f.context);
    QSignalSpy changed(&model, &GeneralPaneModel::launchAtLoginChanged);
    model.setLaunchAtLogin(true);
    EXPECT_TRUE(model.launchAtLogin());
    f.launch.refuses = true;
    // The fake keeps enabled at true here, so the model has to read the state back after the
    // request instead of remembering the wanted false.
    model.setLaunchAtLogin(false);
    EXPECT_TRUE(model.launchAtLogin());
    // The refused change has to signal too, since a switch that has already moved to off needs a
    // reason to read the held state again. One accepted and one refused request make 2.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(f.launch.calls, 2);
}

// Switching off with three dictations asks with 3; "Delete them" removes
// them once; "Keep them" removes nothing; with none, or switching on, it asks nothing.
TEST(GeneralPaneModel, StoppingToKeepDictationsAsksAboutTheSavedOnes)
{
    GeneralFixture f;
    GeneralPaneModel model(f.context);
    f.dictations.count = 3;
    f.setup.settings->setKeepDictationsInHistory(true);
    // The setting changes at once, before the question is answered; the question concerns the
    // three dictations already saved.
    model.setKeepDictations(false);
    EXPECT_FALSE(f.setup.settings->keepDictationsInHistory());
    EXPECT_EQ(model.pendingDictationCount(), 3);
    EXPECT_EQ(model.purgeTitle(), u"Also delete the 3 dictations already in History?"_qs);
    // Keeping them closes the question by dropping the pending count to 0. The fake still holds
    // its three, which the next round relies on.
    model.keepExistingDictations();
    EXPECT_EQ(model.pendingDictationCount(), 0);
    EXPECT_EQ(f.dictations.purges, 0);

    model.setKeepDictations(true);
    EXPECT_EQ(model.pendingDictationCount(), 0);
    model.setKeepDictations(false);
    model.deleteDictations();
    // A repeated call, as from a double click, must not reach the history a second time.
    model.deleteDictations();
    EXPECT_EQ(f.dictations.purges, 1);

    // The purge has emptied the fake, so this switch-off runs with a count of 0 and leaves no
    // question pending.
    model.setKeepDictations(true);
    model.setKeepDictations(false);
    EXPECT_EQ(model.pendingDictationCount(), 0);
}

TEST(GeneralPaneModel, TheKeepSubtitleNamesTheDictationKeyAndModelsOpensItsSection)
{
    GeneralFixture f;
    GeneralPaneModel model(f.context);
    // The text x names no known trigger key. The subtitle falls back to Right Super, and the
    // stored text must survive that reading.
    f.setup.settings->setHotkeyModifierRaw(u"x"_qs);
    EXPECT_TRUE(model.keepDictationsSubtitle().startsWith(u"Push-to-talk (Right Super)"_qs));
    EXPECT_EQ(f.setup.settings->hotkeyModifierRaw(), u"x"_qs);
    // The request to open a section travels through a shared notifier, so the spy watches that
    // object and not the model.
    QSignalSpy posted(&MenuBarNotifications::shared(), &MenuBarNotifications::ostrelSettingsSection);
    model.openModelsAndQuality();
    // Stops the test here on a wrong count, because the next line reads the first record and would
    // otherwise index an empty list.
    ASSERT_EQ(posted.count(), 1);
    EXPECT_EQ(posted.at(0).at(0).toMap().value(u"section"_qs), u"models"_qs);
}

class GeneralPaneViewTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // The language sits in the standard defaults, which outlive a single case. Putting English
    // back here also covers a case that stopped at an ASSERT.
    void TearDown() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
};

// The pane loads without a warning; switching keep-dictations off in the view
// opens the question, whose "Delete them" purges.
TEST_P(GeneralPaneViewTest, LoadsInEveryThemeAndLanguageAndAsksBeforePurging)
{
    // Set before the model and the pane exist, so that no text is first built in another language.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
    GeneralFixture f;
    f.dictations.count = 2;
    f.setup.settings->setKeepDictationsInHistory(true);
    GeneralPaneModel model(f.context);
    ViewHarness harness;
    SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    const QSize size(760, 1500);
    harness.window().resize(size);
    QQuickItem* item = harness.load(u"GeneralPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&model)}},
                                    {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    item->setSize(size);
    harness.window().resize(size);
    harness.settle();
    keepPicture(harness.grab(), u"general-pane-%1-%2"_qs.arg(theme(), language()));

    QQuickItem* keep = findNamed(item, u"keepDictationsSwitch"_qs);
    ASSERT_NE(keep, nullptr);
    // In Qt Quick Controls a checked value written from code does not emit toggled, which reports
    // a user's action, so the signal is invoked by hand to run the view's handler.
    keep->setProperty("checked", false);
    QMetaObject::invokeMethod(keep, "toggled");
    harness.settle();
    EXPECT_EQ(model.pendingDictationCount(), 2);
    // findChild follows QObject parents, and the dialog may belong to the window's content or to
    // the pane, so both are searched.
    QObject* dialog = harness.window().contentItem()->findChild<QObject*>(u"purgeConfirmation"_qs);
    if (!dialog)
        dialog = item->findChild<QObject*>(u"purgeConfirmation"_qs);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->property("visible").toBool());
    keepPicture(harness.grab(), u"general-pane-purge-%1-%2"_qs.arg(theme(), language()));
    // An open Qt Quick popup shows its items in the window, outside the pane's own item tree, so
    // the search starts at the window's content item.
    QQuickItem* remove = findNamed(harness.window().contentItem(), u"deleteThemButton"_qs);
    ASSERT_NE(remove, nullptr);
    QMetaObject::invokeMethod(remove, "clicked");
    harness.settle();
    EXPECT_EQ(f.dictations.purges, 1);
    // Checked last, so that it covers loading the pane, opening the question and the purge.
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Two themes times three languages make six runs, and both values go into the picture names to
// keep the pictures apart.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, GeneralPaneViewTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
