// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "SidebarModel.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <tuple>

namespace qm {
namespace {

// Loads the real Sidebar QML into a ViewHarness, bound to a MainWindowModel on fake services, and
// inspects the items it draws. Tests set up the fixture, call loadSidebar, then find items by
// object name and click them with simulated mouse events. The results are read back from the
// navigation model, the stored settings or item properties. Tests that load the view also require
// that the harness collected no QML warnings, and pictures are kept for some states.
const QStringList moduleImports{u"Quillmarsh.MainWindow"_qs, u"Quillmarsh.Ui"_qs};

using test::keepPicture;

// Gives null when the view fails to load, and leaves it to callers to assert on that and print the
// harness warnings. The engine is prepared and the theme is written to both stores before loading,
// so the first drawing already has the right appearance.
QQuickItem* loadSidebar(test::ViewHarness& harness, MainWindowModel& window, const QString& theme = u"dark"_qs)
{
    MainWindowModule::prepareEngine(harness.engine());
    // The harness draws in its own appearance; the footer's menu reads the application's setting.
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme);
    SettingsKeys::themeModeRaw.write(UserDefaults::standard(), theme);
    QQuickItem* sidebar =
        harness.load(u"Sidebar"_qs, {{u"viewModel"_qs, QVariant::fromValue(&window)}}, moduleImports);
    // As tall as the column of a window of the default size.
    if (sidebar != nullptr) {
        harness.window().resize(224, 760);
        sidebar->setHeight(760);
        harness.settle();
    }
    return sidebar;
}

// How many visible items under `root` carry the name.
int visibleNamed(QQuickItem* root, const QString& name)
{
    // The root counts too, then the children are added recursively. Hidden items are skipped,
    // which matters for the divider: a row may own one without showing it.
    int count = root->objectName() == name && root->isVisible() ? 1 : 0;
    for (QQuickItem* child : root->childItems())
        count += visibleNamed(child, name);
    return count;
}

QPointF centreOf(QQuickItem* item)
{
    // Mouse events are sent in window coordinates, and scene coordinates match those for an item
    // in the window.
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
}

// Opens a footer menu with a click, keeps a picture of it open and clicks the
// item; false when the item did not show.
bool choose(test::ViewHarness& harness, QQuickItem* sidebar, const QString& menu, const QString& item,
            const QString& picture)
{
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(test::findNamed(sidebar, menu)).toPoint());
    harness.settle();
    // The search starts at the window's content item rather than at the sidebar, so it also finds
    // a menu drawn outside the sidebar's own item tree.
    QQuickItem* choice = test::findNamed(harness.window().contentItem(), item);
    if (choice == nullptr)
        return false;
    // The picture has to be taken before the click, since choosing an item ends the menu's open
    // state.
    keepPicture(harness.window().grabWindow(), picture);
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centreOf(choice).toPoint());
    // True says that the click was sent, not that the choice took effect; callers check the
    // setting afterwards.
    return true;
}

// The states that draw the rows differently: nothing running; work running
// (a count on the activity row, green dots on home and record); and a failure
// that puts the attention mark on the activity row.
struct RowState {
    const char* name;
    // Runs after the window model is built and before the view is loaded, so the QML meets the
    // state on its first drawing.
    std::function<void(test::MainWindowFixture&)> set;
};

const RowState rowStates[] = {
    {"quiet", [](test::MainWindowFixture&) {}},
    {"running",
     [](test::MainWindowFixture& f) {
         ModelDownloadCenter::Item item;
         item.id = u"whisper"_qs;
         f.modelDownloads.append(item);
         // Listening gives home its dot and dictation gives record its dot. Both flags are plain
         // fields of the fakes, so the two signals below are needed to pass them on.
         f.listening->listening = true;
         f.dictation->current = DictationControl::State::listening;
         emit f.listening->changed();
         emit f.dictation->changed();
     }},
    {"attention",
     [](test::MainWindowFixture& f) {
         BatchQueueItem failed;
         failed.state = BatchItemState::of(BatchItemState::Kind::failed);
         f.channelBatch.update([&](auto& batch) { batch.items = {failed}; });
     }},
};

class SidebarViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    // The parameter is a pair with the theme first and the language second; the instantiation
    // below and its naming function rely on the same order.
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
};

TEST_P(SidebarViewsTest, LoadsWithoutAWarningWithEightRowsAndOneDivider)
{
    // Written before the window and view exist, so all texts are drawn in this language from the
    // start and no change has to be waited for.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
    for (const RowState& state : rowStates) {
        SCOPED_TRACE(state.name);
        test::MainWindowFixture fixture;
        MainWindowModel window(fixture.environment());
        state.set(fixture);
        test::ViewHarness harness;
        QQuickItem* sidebar = loadSidebar(harness, window, theme());
        ASSERT_NE(sidebar, nullptr) << harness.warnings().join(u'\n').toStdString();
        // loadSidebar sets the sidebar's height but not its width, so the number checked here is
        // not one it assigned to the item.
        EXPECT_EQ(sidebar->width(), 224);

        for (const QuillmarshNav nav : allNavCases)
            EXPECT_NE(test::findNamed(sidebar, u"sidebarRow-"_qs + navRawValue(nav)), nullptr) << navRawValue(nav).toStdString();
        EXPECT_EQ(visibleNamed(sidebar, u"sidebarListDivider"_qs), 1);
        // Comparing two booleans checks both directions: the mark must exist in its own state and
        // be absent in the others. In "quiet" all three of these lookups have to come back empty.
        EXPECT_EQ(test::findNamed(sidebar, u"attentionMark"_qs) != nullptr, QString::fromLatin1(state.name) == u"attention");
        EXPECT_EQ(test::findNamed(sidebar, u"countMark"_qs) != nullptr, QString::fromLatin1(state.name) == u"running");
        EXPECT_EQ(test::findNamed(sidebar, u"activeDot"_qs) != nullptr, QString::fromLatin1(state.name) == u"running");

        harness.settle();
        const QImage picture = harness.grab();
        EXPECT_FALSE(picture.isNull());
        keepPicture(picture, u"sidebar-%1-%2-%3"_qs.arg(QLatin1String(state.name), theme(), language()));
        // Checked after the grab so that warnings raised while drawing are caught as well as those
        // from loading.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Two themes times three languages give six tests, and each goes through the three row states,
// which makes 18 pictures.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, SidebarViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")),
                         [](const auto& info) {
                             // Yields names such as "dark_en". GoogleTest accepts only letters,
                             // digits and underscores in them, so the parts cannot be joined with
                             // a dash.
                             return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
                         });

TEST(SidebarViews, ClickingARowSelectsItsSection)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    test::ViewHarness harness;
    QQuickItem* sidebar = loadSidebar(harness, window);
    ASSERT_NE(sidebar, nullptr) << harness.warnings().join(u'\n').toStdString();
    QQuickItem* library = test::findNamed(sidebar, u"sidebarRow-library"_qs);
    ASSERT_NE(library, nullptr);

    // The row's place in the window reaches the view model, which logs it for
    // scripts driving the application; clicking the middle of it opens the library.
    const QRectF inWindow = library->mapRectToScene(QRectF(0, 0, library->width(), library->height()));
    // The placement is reported once the layout has settled, so the test waits until it equals the
    // rectangle worked out here from the item itself.
    ASSERT_TRUE(QM_PUMP_UNTIL(window.sidebar()->placement(u"library"_qs) == inWindow));
    EXPECT_EQ(window.sidebar()->placement(u"record"_qs)->height(), inWindow.height());
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, inWindow.center().toPoint());
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::library);
    // A second click on another row shows that selection keeps working after it has moved once.
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                      centreOf(test::findNamed(sidebar, u"sidebarRow-record"_qs)).toPoint());
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::record);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST(SidebarViews, TheFooterMenusWriteTheChosenSettings)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    test::ViewHarness harness;
    QQuickItem* sidebar = loadSidebar(harness, window);
    ASSERT_NE(sidebar, nullptr) << harness.warnings().join(u'\n').toStdString();

    // Menu items are found by object name and not by their text, so switching to Spanish here does
    // not disturb the theme menu step that follows.
    ASSERT_TRUE(choose(harness, sidebar, u"languageMenu"_qs, u"choice-es"_qs, u"sidebar-language-menu"_qs));
    EXPECT_EQ(SettingsKeys::uiLanguageRaw.read(UserDefaults::standard()), u"es"_qs);
    // The setting is stored by the click, but the label follows it through the event loop and so
    // has to be waited for.
    ASSERT_TRUE(QM_PUMP_UNTIL(test::findNamed(sidebar, u"languageLabel"_qs)->property("text").toString() == u"ES"_qs));

    ASSERT_TRUE(choose(harness, sidebar, u"themeMenu"_qs, u"choice-light"_qs, u"sidebar-theme-menu"_qs));
    EXPECT_EQ(SettingsKeys::themeModeRaw.read(UserDefaults::standard()), u"light"_qs);
    // No pumping comes before this read, so the symbol must already match the theme when the click
    // has been handled.
    EXPECT_EQ(test::findNamed(sidebar, u"themeSymbol"_qs)->property("systemName").toString(), u"sun.max"_qs);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST(SidebarViews, TheActiveDotPulsesOnlyWithoutReduceMotion)
{
    struct Case {
        const char* name;
        bool reduceMotion;
        bool pulses;
    };
    for (const Case& c : {Case{"motion", false, true}, Case{"reduce motion", true, false}}) {
        SCOPED_TRACE(c.name);
        test::MainWindowFixture fixture;
        MainWindowModel window(fixture.environment());
        fixture.dictation->current = DictationControl::State::listening;
        emit fixture.dictation->changed();
        test::ViewHarness harness;
        // Set before the view is loaded, so the dot decides whether to pulse from its first
        // appearance.
        harness.defaults().setBoolean(Appearance::reduceMotionKey, c.reduceMotion);
        QQuickItem* sidebar = loadSidebar(harness, window);
        ASSERT_NE(sidebar, nullptr) << harness.warnings().join(u'\n').toStdString();
        // The search is limited to the record row, because other rows can carry a dot of the same
        // name.
        QQuickItem* dot = test::findNamed(test::findNamed(sidebar, u"sidebarRow-record"_qs), u"activeDot"_qs);
        ASSERT_NE(dot, nullptr);
        // An animation is not a visual item, so it is looked up as a plain QObject.
        QObject* pulse = test::findNamed<QObject>(dot, u"pulse"_qs);
        ASSERT_NE(pulse, nullptr);
        EXPECT_EQ(pulse->property("running").toBool(), c.pulses);

        // Turning reduce motion on stops a pulse at full opacity.
        harness.defaults().setBoolean(Appearance::reduceMotionKey, true);
        // In the "reduce motion" case the pulse never ran, so this holds at once; in the "motion"
        // case the setting has to reach a running animation.
        ASSERT_TRUE(QM_PUMP_UNTIL(!pulse->property("running").toBool()));
        // A pulse stopped halfway would leave the dot at whatever opacity it had reached, so
        // stopping must also restore 1.
        EXPECT_EQ(dot->opacity(), 1.0);
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

} // namespace
} // namespace qm
