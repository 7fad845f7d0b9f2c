// SPDX-License-Identifier: GPL-3.0-or-later
// The Translation pane offscreen in both themes and three languages: what
// developer mode and a back end show, and the transliteration tool at work.
#include "core/settings/SettingsKeys.h"
#include "harness/ThemeAndLanguageViewTest.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"
#include "support/translation/OfflineTranslationJobs.h"
#include "translation/engine/Server.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/view/TranslationPaneModel.h"
#include "translation/view/TranslationViewModule.h"

#include <QQmlComponent>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace qm {
namespace {

using namespace test;

// Loads the Translation pane's QML into an offscreen harness and checks which parts show, their
// English wording and the convert tool, for each theme and language listed at the bottom.
// PaneStates supplies a real job controller and pane model, and the harness supplies the QML
// engine, window and collected warnings. The two have separate defaults: developer settings go to
// those of PaneStates and the theme to those of the harness. The parameterised test builds both
// anew for each case, while the plain test only creates and destroys the pane by its resource
// address.
class TranslationPaneViewsTest : public ThemeAndLanguageViewTest {};

// Member order matters: defaults and jobs refer into translation, and model uses both as well as
// copied, so model is built last and destroyed first.
struct PaneStates {
    OfflineTranslationJobs translation{[](BuiltinModel) { return std::optional<qint64>(1073741824LL); }};
    InMemoryUserDefaults& defaults = translation.defaults;
    TranslationJobController& jobs = translation.controller;
    QStringList copied;
    // The callback captures this, so the struct has to stay where it was built; a copy's callback
    // would still append to the first one's list.
    TranslationPaneModel model{jobs, defaults, [this](const QString& text) { copied.append(text); }};
};

TEST_P(TranslationPaneViewsTest, ThePaneShowsItsSectionsAsDeveloperModeAndTheBackEndDecide)
{
    struct Case {
        const char* name;
        bool developer;
        bool backEnd;
    };
    // The flags are separate columns because the sections follow developer while the explanatory
    // text follows backEnd.
    const Case cases[] = {{"user", false, false}, {"developer", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneStates states;
        SettingsKeys::developerMode.write(states.defaults, c.developer);
        SettingsKeys::showModelNames.write(states.defaults, c.developer);
        ViewHarness harness;
        TranslationViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        const QSize size(760, 2100);
        harness.window().resize(size);
        QQuickItem* item = harness.load(u"TranslationPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&states.model)}},
                                        {u"Quillmarsh.Translation"_qs, u"Quillmarsh.Ui"_qs});
        ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
        // Item and window are both sized after loading, so the layout and the picture cover the
        // full 760 by 2100.
        item->setSize(size);
        harness.window().resize(size);
        // Appearing refreshes the models, which finds a back end; the user
        // case takes it away again to show the warning.
        ASSERT_TRUE(QM_PUMP_UNTIL(!states.jobs.availableModels().isEmpty()));
        // The server goes only after the wait above; a refresh still under way could publish one
        // again and hide the warning.
        if (!c.backEnd)
            states.jobs.apply([](TranslationJobController::Published& published) { published.server.reset(); });
        harness.settle();

        auto* engineSection = item->findChild<QQuickItem*>(u"engineSection"_qs);
        auto* models = item->findChild<QQuickItem*>(u"compatibleModels"_qs);
        ASSERT_NE(engineSection, nullptr);
        ASSERT_NE(models, nullptr);
        EXPECT_EQ(engineSection->isVisible(), c.developer);
        EXPECT_EQ(models->isVisible(), c.developer && c.backEnd);
        auto* tag = item->findChild<QQuickItem*>(u"unavailableTag"_qs);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->isVisible(), c.developer);
        // The expected sentences are English literals, so wording is checked in that language
        // alone; the visibility checks run in all of them.
        if (language() == u"en"_qs) {
            const QStringList texts = shownTexts(item);
            EXPECT_THAT(texts, ::testing::Contains(c.backEnd
                                                       ? u"Translation runs on the language model chosen in Settings → Models & Quality."_qs
                                                       : u"Install the recommended package in Settings → Models & Quality."_qs));
            if (c.developer) {
                EXPECT_THAT(texts, ::testing::Contains(u"· not available on Linux"_qs));
            }
        }

        // The tool: typing enables Convert, which converts in place.
        auto* editor = item->findChild<QQuickItem*>(u"transliterationEditor"_qs);
        auto* convert = item->findChild<QQuickItem*>(u"convertButton"_qs);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(convert, nullptr);
        // The editor starts empty, so there is nothing to convert yet.
        EXPECT_FALSE(convert->isEnabled());
        editor->setProperty("text", u"Щука"_qs);
        harness.settle();
        EXPECT_TRUE(convert->isEnabled());
        // Invoking clicked by name runs the handler without a mouse event, which is why the
        // enabled state is checked separately first.
        QMetaObject::invokeMethod(convert, "clicked");
        harness.settle();
        // Щ becomes the four letters Shch, then у, к and а give u, k and a.
        EXPECT_EQ(editor->property("text").toString(), u"Shchuka"_qs);

        // Case, theme and language all go into the name so that no picture replaces another.
        keepPicture(harness.grab(), u"translation-pane-%1-%2-%3"_qs.arg(QString::fromLatin1(c.name), theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// The settings window finds the pane at the address its registration names,
// in the translation views' module, and it is made there over its model.
TEST(TranslationPaneView, LoadsFromTheAddressTheSettingsWindowAsksFor)
{
    PaneStates states;
    ViewHarness harness;
    TranslationViewModule::prepareEngine(harness.engine(), &harness.appearance());
    // The component is made from the literal address instead of through harness.load, because the
    // address itself is under test.
    QQmlComponent component(&harness.engine(), QUrl(u"qrc:/qt/qml/Quillmarsh/Translation/qml/TranslationPane.qml"_qs));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    // The model is passed as an initial property so that it is set before the bindings first run.
    std::unique_ptr<QObject> pane(component.createWithInitialProperties({{u"viewModel"_qs, QVariant::fromValue(&states.model)}}));
    EXPECT_NE(pane, nullptr) << component.errorString().toStdString();
    // The pane goes first and the main thread is drained after it, so warnings from its teardown
    // are counted too.
    pane.reset();
    drainMainThread();
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, TranslationPaneViewsTest,
                         everyThemeAndLanguage(), themeAndLanguageName);

} // namespace
} // namespace qm
