// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/WorkPool.h"
#include "ListenPaneModel.h"
#include "SettingsViewModule.h"

#include "core/Localization.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ThemeAndLanguageViewTest.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAssistantToolsControl.h"
#include "support/fakes/FakeSourcesControl.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <tuple>

namespace qm {
namespace {

using namespace test;

// The pane's sections, top to bottom.
const QStringList everySection{u"askAnywhereSection"_qs,  u"hearingSection"_qs,       u"askEngineSection"_qs,
                               u"assistantActionsSection"_qs, u"readAloudSection"_qs,  u"webSearchSection"_qs,
                               u"voiceTriggerSection"_qs, u"sourceLibrarySection"_qs,  u"assistantOffNotice"_qs,
                               u"tipsSection"_qs};

// The full type comes after the test class, and loadPane only names it by reference, so this
// declaration is enough. The body of loadPane reads states.model, so it has to stay below the full
// definition.
struct PaneStates;

// The theme and language come from the suite's parameters through the base class; loadPane applies
// only the theme.
class ListenPaneViewsTest : public ThemeAndLanguageViewTest {
protected:
    // The pane over `states`, in this test's theme; null when it did not load.
    QQuickItem* loadPane(ViewHarness& harness, PaneStates& states);
};

// Everything one pane needs, built on in-memory stores and fakes. The model keeps plain pointers
// into this object, so a test makes it in place and lets it outlive the harness that shows the
// pane.
struct PaneStates {
    PaneStates()
    {
        // One source that is ready and one that failed with an error text, so a single load can
        // show both a title and an error. The last test looks for these two strings.
        sources->rows = {{u"a"_qs, u"Keynote: local speech models"_qs, u"YouTube"_qs,
                          SourcesControl::SourceRow::Status::ready, std::nullopt, 1200},
                         {u"b"_qs, u"Weekly podcast #42"_qs, u"Podcast"_qs, SourcesControl::SourceRow::Status::failed,
                          u"HTTP 404"_qs, 0}};
        // Has to match the id of a row above; here it is the ready one.
        sources->active = u"a"_qs;
        tools->recent = {{u"read_file"_qs, AssistantToolsControl::ActionRecord::Outcome::ok}};
        ListenPaneModel::Context context;
        // Settings and work are handed over as addresses of members, while the fakes are shared
        // pointers that the tests can still reach.
        context.settings = &settings;
        context.work = &work;
        context.sources = sources;
        context.readAloud = readAloud;
        context.tools = tools;
        context.wakeWord.status = [] { return u"Listening for the wake word"_qs; };
        context.wakeWord.isActive = [] { return true; };
        // Answers each request at once with status 503 and touches no network, so the health that
        // the section test waits for depends on this reply alone.
        context.deepSearchTransport = [](const HttpRequest&) {
            HttpResponse response;
            response.status = 503;
            return response;
        };
        // Made in the constructor's body, when all the members, including those declared further
        // down, have already been initialised.
        model = std::make_unique<ListenPaneModel>(std::move(context));
    }

    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    // Built from the two stores above, so it has to stay declared after them.
    AppSettings settings{defaults, keychain};
    std::shared_ptr<FakeSourcesControl> sources = std::make_shared<FakeSourcesControl>();
    std::shared_ptr<FakeSpeechSynthesizerControl> readAloud = std::make_shared<FakeSpeechSynthesizerControl>();
    std::shared_ptr<FakeAssistantToolsControl> tools = std::make_shared<FakeAssistantToolsControl>();
    // Drains after the pane goes, before the fakes its probes read do.
    WorkPool work;
    // Declared last and so destroyed first, while the settings, pool and fakes its context refers
    // to still exist.
    std::unique_ptr<ListenPaneModel> model;
};

// The view receives the model as a raw pointer. Callers declare the PaneStates before the
// ViewHarness, so the harness is destroyed first and the view never holds a dead model.
QQuickItem* ListenPaneViewsTest::loadPane(ViewHarness& harness, PaneStates& states)
{
    // The engine and the theme are set before the load, so the pane is created with them. The
    // theme goes into the harness's own defaults, not into the store behind states.settings.
    SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    return harness.load(u"ListenPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(states.model.get())}},
                        {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
}

// Names the sections that can be seen, in the order of everySection rather than by their place on
// screen. A section that is not in the tree and one that is hidden are both left out, and a new
// section goes unnoticed until its name is in everySection.
QStringList shownSections(QQuickItem* root)
{
    QStringList shown;
    for (const QString& name : everySection) {
        auto* section = root->findChild<QQuickItem*>(name);
        // isVisible() is also false when a parent is hidden, so a section inside a hidden block
        // does not count.
        if (section && section->isVisible())
            shown.append(name);
    }
    return shown;
}

TEST_P(ListenPaneViewsTest, SectionsShowInOrderForTheAssistantDeveloperModeAndModelNames)
{
    // The name labels failures and becomes part of the picture's file name, so it has to differ
    // from case to case.
    struct Case {
        const char* name;
        bool assistant;
        bool developer;
        bool names;
        QStringList expected;
    };
    const QStringList assistantOn{u"askAnywhereSection"_qs, u"hearingSection"_qs, u"assistantActionsSection"_qs,
                                  u"readAloudSection"_qs, u"webSearchSection"_qs, u"voiceTriggerSection"_qs,
                                  u"sourceLibrarySection"_qs, u"tipsSection"_qs};
    QStringList withEngine = assistantOn;
    // Index 2 is right after askAnywhereSection (0) and hearingSection (1), the place that
    // everySection gives it.
    withEngine.insert(2, u"askEngineSection"_qs);
    const QStringList assistantOff{u"hearingSection"_qs, u"readAloudSection"_qs, u"assistantOffNotice"_qs,
                                   u"tipsSection"_qs};
    // The engine section needs all three flags: developer mode alone or model names alone leave
    // the plain list, and with the assistant off both flags together change nothing.
    const Case cases[] = {
        {"plain", true, false, false, assistantOn},
        {"developer", true, true, false, assistantOn},
        {"names", true, false, true, assistantOn},
        {"detail", true, true, true, withEngine},
        {"off", false, false, false, assistantOff},
        {"off-detail", false, true, true, assistantOff},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh settings, so no flag carries over from the case before.
        PaneStates states;
        states.settings.setAssistantEnabled(c.assistant);
        states.settings.setDeveloperMode(c.developer);
        states.settings.setShowModelNames(c.names);
        // These two settings borrow the case's flags, so the pictures show them both off, both on
        // and one at a time. The expected sections do not depend on them.
        states.settings.setAllowWebSearch(c.developer);
        states.settings.setTrackBrowserTabs(c.names);
        ViewHarness harness;
        SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        const QSize size(760, 2600);
        harness.window().resize(size);
        QQuickItem* item = harness.load(u"ListenPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(states.model.get())}},
                                        {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
        // A failed load ends the whole test, the remaining cases included, because the item is
        // used right below.
        ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
        item->setSize(size);
        harness.window().resize(size);
        harness.settle();
        EXPECT_EQ(shownSections(item), c.expected) << c.name;
        // True for "developer" and "detail" only; "off-detail" is skipped because its assistant is
        // off. The result arrives later, so the event loop has to run while waiting.
        if (c.developer && c.assistant) {
            EXPECT_TRUE(pumpUntil([&] { return states.model->deepSearch()->health() == 0; }))
                << "the deep-research block checks when it shows";
        }
        // Lets the view take in the health result before the picture is made.
        harness.settle();
        keepPicture(harness.grab(), u"listen-pane-%1-%2-%3"_qs.arg(QString::fromLatin1(c.name), theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty()) << c.name;
    }
}

// The Source Library and spoken answers serve Ask, which needs the assistant:
// while it is off their switches show off and wait, their stored setting kept.
TEST_P(ListenPaneViewsTest, SwitchesThatNeedTheAssistantWaitWhileItIsOff)
{
    PaneStates states;
    ViewHarness harness;
    QQuickItem* item = loadPane(harness, states);
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    auto* library = item->findChild<QQuickItem*>(u"useLibrarySwitch"_qs);
    auto* speak = item->findChild<QQuickItem*>(u"speakAnswersSwitch"_qs);
    ASSERT_TRUE(library && speak);
    // Neither stored choice is set in this test, so the first round also relies on both being on
    // by default. In the second round the switches must read unchecked while the settings still
    // read true.
    for (const bool on : {true, false}) {
        states.settings.setAssistantEnabled(on);
        harness.settle();
        EXPECT_EQ(library->isEnabled(), on) << on;
        EXPECT_EQ(speak->isEnabled(), on) << on;
        EXPECT_EQ(library->property("checked").toBool(), on) << on;
        EXPECT_EQ(speak->property("checked").toBool(), on) << on;
        EXPECT_TRUE(states.settings.listenUseLibrary()) << "the stored choice is kept";
        EXPECT_TRUE(states.settings.speakAskAnswers()) << "the stored choice is kept";
        // Each of the two switches carries the caption, hence 2 or 0. It is looked up translated
        // because the suite also runs in Russian and Spanish.
        EXPECT_EQ(shownTexts(item).count(localized(u"Applies once the AI Assistant is on."_qs)), on ? 0 : 2) << on;
    }
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(ListenPaneViewsTest, TheFallbackCaptionAndTheAddButtonFollowTheirInputs)
{
    PaneStates states;
    ViewHarness harness;
    QQuickItem* item = loadPane(harness, states);
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    harness.settle();
    auto* fallback = item->findChild<QQuickItem*>(u"fallbackCaption"_qs);
    auto* add = item->findChild<QQuickItem*>(u"addSourceButton"_qs);
    ASSERT_TRUE(fallback && add);
    // Hidden at the default settings. Turning system capture off is enough to bring it up, so the
    // microphone has to be off by default.
    EXPECT_FALSE(fallback->isVisible());
    states.settings.setListenCaptureSystem(false);
    harness.settle();
    EXPECT_TRUE(fallback->isVisible()) << "both off: Listen falls back to system audio";
    states.settings.setListenCaptureMic(true);
    harness.settle();
    EXPECT_FALSE(fallback->isVisible());

    EXPECT_FALSE(add->isEnabled());
    states.model->setNewSourceURL(u" "_qs);
    harness.settle();
    EXPECT_TRUE(add->isEnabled()) << "a single space enables the button";
    // Both strings are data from PaneStates, not interface text, so they are compared untranslated
    // in every language.
    const QStringList texts = shownTexts(item);
    EXPECT_THAT(texts, ::testing::Contains(u"Keynote: local speech models"_qs));
    EXPECT_THAT(texts, ::testing::Contains(u"HTTP 404"_qs)) << "a failed source shows its own error";
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Four chosen pairs instead of the full product: English in both themes, Russian in dark only and
// Spanish in light only.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ListenPaneViewsTest,
                         ::testing::Values(std::tuple{"dark", "en"}, std::tuple{"light", "en"},
                                           std::tuple{"dark", "ru"}, std::tuple{"light", "es"}),
                         themeAndLanguageName);

} // namespace
} // namespace qm
