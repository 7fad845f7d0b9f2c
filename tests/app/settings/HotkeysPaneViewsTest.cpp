// SPDX-License-Identifier: GPL-3.0-or-later
#include "HotkeysPaneModel.h"
#include "SettingsViewModule.h"

#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ThemeAndLanguageViewTest.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"

#include <QQuickItem>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace test;

// An empty subclass gives these tests a suite name of their own, which the test and the
// instantiation at the end both refer to.
class HotkeysPaneViewsTest : public ThemeAndLanguageViewTest {};

// Everything one case needs, declared in order of dependence: the stores, the settings over them,
// the counter, and last the model that uses both.
struct PaneStates {
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    // One owner adds to it, so it grows by one for each binding round and not by one for each row.
    int refreshes = 0;
    // The first owner counts and reports held, the second is left empty, and the third refuses, so
    // one pane shows different binding outcomes.
    HotkeysPaneModel model{settings, {[this] {
                                          ++refreshes;
                                          return HotkeysPaneModel::ChordHold::held;
                                      },
                                      {}, [] { return HotkeysPaneModel::ChordHold::refused; }}};
};

TEST_P(HotkeysPaneViewsTest, ThePaneShowsEveryRowItsStatusAndTheAssistantNotice)
{
    struct Case {
        const char* name;
        bool assistant;
        qint64 askKey;
        qint64 captionsMods;
    };
    // The second row switches the assistant off, gives Ask a key code without a name and leaves
    // Captions with bit 4, which is Shift alone.
    const Case cases[] = {
        {"defaults", true, 49, 7},
        {"off-clash-unknown-key", false, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneStates states;
        states.settings.setAssistantEnabled(c.assistant);
        states.settings.setAskHotkeyKey(c.askKey);
        states.settings.setCaptionsHotkeyMods(c.captionsMods);
        states.settings.setHotkeyModifierRaw(u"rightOption"_qs);
        ViewHarness harness;
        SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
        // Written before the pane is loaded, so that it does not start in another theme.
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        // The pane's width in the settings window, where a long status has
        // the least room.
        const QSize size(640, 1500);
        harness.window().resize(size);
        QQuickItem* item = harness.load(u"HotkeysPane"_qs, {{u"viewModel"_qs, QVariant::fromValue(&states.model)}},
                                        {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
        ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
        item->setSize(size);
        harness.window().resize(size);
        harness.settle();
        EXPECT_EQ(states.refreshes, 1) << "the first row in view binds the chords, the others change nothing";
        auto* notice = item->findChild<QQuickItem*>(u"assistantOffNotice"_qs);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->isVisible(), !c.assistant);
        const QStringList texts = shownTexts(item);
        // The expected texts come from the model, so the check holds in every language without a
        // table of translations.
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_THAT(texts, ::testing::Contains(states.model.chords()[slot].toMap()[u"statusText"_qs].toString()));
        // The case with the assistant off is also the one with key code 0, whose label is built
        // from the code.
        if (!c.assistant) {
            EXPECT_THAT(texts, ::testing::Contains(u"key#0"_qs));
        }
        // Every status is whole and inside the pane.
        for (QQuickItem* status : item->findChildren<QQuickItem*>(u"chordStatusText"_qs)) {
            // An elided Qt Quick text keeps its full string in its text property, so the
            // comparison above would pass on a status cut short on screen; truncated tells the two
            // apart.
            EXPECT_FALSE(status->property("truncated").toBool()) << status->property("text").toString().toStdString();
            // Maps the right edge of the status into the pane's coordinates: in a pane 640 wide it
            // may lie at 640 at most.
            EXPECT_LE(status->mapToItem(item, QPointF(status->width(), 0)).x(), item->width())
                << status->property("text").toString().toStdString();
        }
        keepPicture(harness.grab(), u"hotkeys-pane-%1-%2-%3"_qs.arg(QString::fromLatin1(c.name), theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, HotkeysPaneViewsTest,
                         everyThemeAndLanguage(), themeAndLanguageName);

} // namespace
} // namespace qm
