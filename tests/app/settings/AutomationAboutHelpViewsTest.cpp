// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutPaneModel.h"
#include "AutomationPaneModel.h"
#include "SettingsViewModule.h"
#include "SupportPaneModel.h"
#include "TelemetryQueueSheetModel.h"
#include "UpdateChecker.h"
#include "base/WorkPool.h"
#include "core/ApplicationPackage.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "health/ProductHealthHarness.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeHelpWindowControl.h"
#include "support/fakes/FakeSourcesControl.h"
#include "support/fakes/FakeTechnicalRecordControl.h"

#include <QJsonObject>
#include <QFont>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <functional>

#include <tuple>

namespace qm {
namespace {

using namespace test;

// Loads the Automation, About and Support panes and the technical record sheet into a test window,
// and drives them with key presses and signals. A test sets up fakes and a model, loads the QML
// with that model as its viewModel property, acts on items found by object name, and then checks
// the model, the fake and the collected warnings. Models are declared before the harness, so the
// loaded items go away before the objects they are bound to. The update checker here has a fixed
// answer and does nothing when asked to check.
class StillUpdates final : public UpdateChecker {
public:
    bool isChecking() const override { return false; }
    bool canCheckForUpdates() const override { return true; }
    QString statusLine() const override { return u"You're up to date."_qs; }
    void checkForUpdates() override {}
};

// Loads each pane in a theme and an interface language, without a warning,
// and keeps a picture of it.
class AutomationAboutHelpViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    // Runs before the test body, so models and items are created with the language already in
    // place. TearDown puts English back because the standard store is shared with other tests.
    void SetUp() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language()); }
    void TearDown() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }

    // Returns null when the type cannot be loaded; callers assert on that and print the harness's
    // warnings, which hold the cause. The theme is written before the load so that the item is
    // created in it.
    QQuickItem* show(ViewHarness& harness, const QString& type, QObject* model, QSize size = {760, 1100})
    {
        SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        harness.window().resize(size);
        QQuickItem* item = harness.load(type, {{u"viewModel"_qs, QVariant::fromValue(model)}},
                                        {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
        if (item)
            item->setSize(size);
        // The item and the window get the same size again after loading, then the scene settles,
        // so pictures and visibility checks see the final layout.
        harness.window().resize(size);
        harness.settle();
        return item;
    }
    // The theme and language become part of the name, as in "about-pane-dark-ru", so that the runs
    // do not overwrite each other's pictures.
    void keep(ViewHarness& harness, const char* name)
    {
        keepPicture(harness.grab(), u"%1-%2-%3"_qs.arg(QString::fromLatin1(name), theme(), language()));
    }
};

// A half-typed path handed over on Return restarts nothing; a folder that
// exists is applied and the watcher's state shows at once.
TEST_P(AutomationAboutHelpViewsTest, TheAutomationPaneAppliesOnlyAFinishedFolder)
{
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings(defaults, keychain);
    // Watching is on from the start, so the switch can be disabled below for one reason only:
    // there is no folder.
    settings.setWatchedFolderEnabled(true);
    auto sources = std::make_shared<FakeSourcesControl>();
    QTemporaryDir folder;
    WorkPool work;
    AutomationPaneModel model({.settings = &settings, .work = &work, .sources = sources});
    ViewHarness harness;
    QQuickItem* item = show(harness, u"AutomationPane"_qs, &model);
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();

    auto* field = findNamed<QQuickItem>(item, u"watchedFolderField"_qs);
    auto* watchSwitch = findNamed<QQuickItem>(item, u"watchSwitch"_qs);
    ASSERT_NE(field, nullptr);
    ASSERT_NE(watchSwitch, nullptr);
    EXPECT_FALSE(watchSwitch->isEnabled()) << "no folder yet";
    keep(harness, "automation-pane-empty");

    // Key presses go to the window, which passes them to the focused item; without focus the field
    // would receive neither the letters nor Return.
    field->forceActiveFocus();
    for (const char key : {'/', 'h', 'o'})
        QTest::keyClick(&harness.window(), key);
    harness.settle();
    EXPECT_TRUE(settings.watchedFolderPath().isEmpty()) << "typing alone applies nothing";
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    // The folder check runs on the work pool and its answer comes back through the event loop, so
    // the loop has to turn until the problem text appears.
    ASSERT_TRUE(QM_PUMP_UNTIL(!model.pathProblem().isEmpty()));
    // Runs whatever is still queued, so the "nothing happened" checks below are not merely made
    // too early.
    drainMainThread();
    harness.settle();
    EXPECT_TRUE(settings.watchedFolderPath().isEmpty());
    EXPECT_TRUE(sources->calls().isEmpty());
    EXPECT_TRUE(findNamed<QQuickItem>(item, u"pathProblem"_qs)->isVisible());

    // Replaces the typed "/ho" in one step. The field still has the focus, so Return hands the new
    // text over by the same route as before.
    field->setProperty("text", folder.path());
    QTest::keyClick(&harness.window(), Qt::Key_Return);
    ASSERT_TRUE(QM_PUMP_UNTIL(settings.watchedFolderPath() == folder.path()));
    // One restart is two calls, a stop and a start. The count also shows that the refused path
    // added none.
    EXPECT_EQ(sources->calls().size(), 2);
    sources->publish({true, u"Watching "_qs + QFileInfo(folder.path()).fileName()});
    harness.settle();
    EXPECT_TRUE(watchSwitch->isEnabled());
    // Compared with the model's own text, not a literal, so the check holds in each of the
    // languages.
    EXPECT_TRUE(shownTexts(item).contains(model.statusText()));
    keep(harness, "automation-pane-watching");
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(AutomationAboutHelpViewsTest, TheAboutPaneLoads)
{
    // The two version fields are joined for display: "1.2" and "34" must appear as "1.2 (34)".
    const ApplicationPackage package(
        QJsonObject{{u"CFBundleShortVersionString"_qs, u"1.2"_qs}, {u"CFBundleVersion"_qs, u"34"_qs}});
    StillUpdates updates;
    AboutPaneModel model({.package = &package,
                          .updates = &updates,
                          .historyFolder = u"/home/someone/Documents/Quillmarsh/History"_qs});
    ViewHarness harness;
    QQuickItem* item = show(harness, u"AboutPane"_qs, &model);
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    const QStringList texts = shownTexts(item);
    EXPECT_TRUE(texts.contains(u"1.2 (34)"_qs)) << texts.join(u'|').toStdString();
    // The highlights are sentences in the interface's font, not a code block.
    QList<const QQuickItem*> values;
    // Several items share this object name, so a search for one item is not enough; this walks the
    // whole visual tree. It is a std::function because a plain lambda cannot call itself by its
    // own name.
    const std::function<void(const QQuickItem*)> collect = [&](const QQuickItem* at) {
        if (at->objectName() == u"highlightValue")
            values.append(at);
        for (const QQuickItem* child : at->childItems())
            collect(child);
    };
    collect(item);
    // Stops here on a wrong count; with an empty list the font loop below would pass without
    // checking anything.
    ASSERT_EQ(values.size(), 4);
    for (const QQuickItem* value : values)
        EXPECT_NE(value->property("font").value<QFont>().family(), u"monospace"_qs);
    keep(harness, "about-pane");
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(AutomationAboutHelpViewsTest, TheSupportPaneLoadsAndOpenSupportOpensTheWindow)
{
    ProductHealthHarness h;
    FakeHelpWindowControl help;
    SupportPaneModel model({.health = &h.make(false), .helpWindow = &help});
    ViewHarness harness;
    QQuickItem* item = show(harness, u"SupportPane"_qs, &model, {760, 800});
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    keep(harness, "support-pane");
    auto* open = findNamed<QQuickItem>(item, u"openSupportButton"_qs);
    ASSERT_NE(open, nullptr);
    // Emits the button's signal directly, so the test does not depend on where the button lies or
    // whether it is scrolled into view.
    QMetaObject::invokeMethod(open, "clicked");
    // Comparing the whole list checks both that the window was opened once and that it got the
    // general context.
    EXPECT_EQ(help.openedWith, QList<FeedbackContext>{FeedbackContext::general});
    auto* usage = findNamed<QQuickItem>(item, u"usageConsentToggle"_qs);
    ASSERT_NE(usage, nullptr);
    // The new state is set before the signal is raised, because a handler that reads "checked"
    // must already find the new value.
    usage->setProperty("checked", true);
    QMetaObject::invokeMethod(usage, "toggled");
    EXPECT_TRUE(model.usageConsent());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The sheet shows the record, deletes it, and Escape closes it like "Close".
TEST_P(AutomationAboutHelpViewsTest, TheTechnicalRecordSheetDeletesAndClosesOnEscape)
{
    auto record = std::make_shared<FakeTechnicalRecordControl>();
    const QDateTime at(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);
    // One event carries numbers and a text value, the next one neither, so the sheet has to show
    // both forms without a warning.
    record->add({at, u"model.download.finished"_qs, {{u"bytes"_qs, 1200}, {u"seconds"_qs, 3.4}}, {{u"code"_qs, u"ok"_qs}}});
    record->add({at.addSecs(2), u"app.started"_qs, {}, {}});
    TelemetryQueueSheetModel model(record);
    QSignalSpy closed(&model, &TelemetryQueueSheetModel::closeRequested);
    ViewHarness harness;
    SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    harness.window().resize(760, 560);
    // The sheet is placed inside a host item instead of being loaded as the root, which is why
    // show() is not used and its preparation is repeated above. The host's viewModel is a required
    // property: creation fails unless it is passed in with the load.
    QQuickItem* item = harness.loadSource(R"(
        import QtQuick
        import Quillmarsh.Settings
        Item {
            id: host
            required property TelemetryQueueSheetModel viewModel
            width: 760; height: 560
            TelemetryQueueSheet { viewModel: host.viewModel }
        })",
                                          {{u"viewModel"_qs, QVariant::fromValue(&model)}});
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    QObject* sheet = item->findChild<QObject*>(u"telemetryQueueSheet"_qs);
    ASSERT_NE(sheet, nullptr);
    QMetaObject::invokeMethod(sheet, "open");
    harness.settle();
    EXPECT_TRUE(sheet->property("visible").toBool());
    keep(harness, "technical-record-sheet");

    // Searched from the window's content item, since an opened sheet's content need not lie under
    // the host item.
    auto* remove = findNamed<QQuickItem>(harness.window().contentItem(), u"deleteRecordButton"_qs);
    ASSERT_NE(remove, nullptr);
    QMetaObject::invokeMethod(remove, "clicked");
    harness.settle();
    EXPECT_TRUE(record->events.isEmpty());
    // With the record empty there is nothing left to delete, so the button must switch itself off.
    EXPECT_FALSE(remove->isEnabled());

    QTest::keyClick(&harness.window(), Qt::Key_Escape);
    harness.settle();
    // Exactly one request: Escape has to reach the model, and closing must not report itself a
    // second time.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(sheet->property("visible").toBool());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Two themes times three languages make six runs of each test above.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, AutomationAboutHelpViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
