// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailColumnModel.h"
#include "HeaderBarModel.h"
#include "MainWindowFixture.h"
#include "RecordingPillModel.h"
#include "MainWindowModule.h"
#include "ReadyBannerModel.h"
#include "SectionRegistry.h"
#include "app/sections/SectionWiring.h"
#include "app/activation/UserRuntimeActivationGate.h"
#include "app/view/AppViewModule.h"
#include "app/view/MainWindowViewModel.h"
#include "app/view/RootViewModel.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "services/view/AppAudioPickerViewModel.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QQuickItem>

#include <functional>
#include <tuple>

namespace qm {
namespace {

// Loads the main window's QML views over fakes and checks what they show, with a loading warning
// counted as a failure. The parameterised tests draw prepared window states and single views in
// each theme and language, while the others change the window model or send events and then look
// items up by object name. Language and the assistant switch sit in user defaults shared by the
// process, so a common base class puts them back. Models are declared before the harness that
// shows them, so the views are destroyed first.
const QStringList windowImports{QStringLiteral("Quillmarsh.MainWindow"), QStringLiteral("Quillmarsh.Ui")};

using test::keepPicture;

// Writes the setting and runs the event loop until the section registry has followed, so callers
// may check the views straight after. A timeout fails the test but only leaves this helper; the
// caller carries on.
void setAssistantEnabled(MainWindowModel& window, bool enabled)
{
    SettingsKeys::assistantEnabled.write(UserDefaults::standard(), enabled);
    ASSERT_TRUE(QM_PUMP_UNTIL(window.sections()->assistantEnabled() == enabled));
}

// Collects the objects under `object`, through both its visual and its object children.
void collect(QObject* object, QSet<QObject*>& seen)
{
    // An item can be both a visual and an object child of its parent, so it may be reached twice.
    // The set counts it once and also ends the recursion should the two kinds of children lead
    // back to an object already visited.
    if (seen.contains(object))
        return;
    seen.insert(object);
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        for (QQuickItem* child : item->childItems())
            collect(child, seen);
    }
    // Object children add what the visual tree leaves out, such as plain QObjects declared inside
    // an item.
    for (QObject* child : object->children())
        collect(child, seen);
}

// Every object under `root` whose name starts with `prefix`, once the views left
// behind by a switch are really gone.
QList<QObject*> liveObjectsNamed(QObject* root, const QString& prefix)
{
    // A replaced view may be waiting for its deferred deletion. Sending those events now, for all
    // receivers, destroys it before the search; otherwise it would be counted next to the view
    // that took its place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSet<QObject*> seen;
    collect(root, seen);
    QList<QObject*> found;
    // A set has no fixed order, so callers may rely on the number of matches but not on their
    // sequence.
    for (QObject* object : std::as_const(seen)) {
        if (object->objectName().startsWith(prefix))
            found << object;
    }
    return found;
}

// Finds a section's view by the part of its object name after the prefix: the navigation case's
// raw value, or assistantUnavailable for the notice shown in place of home. Unlike
// liveObjectsNamed it does not flush deferred deletions, so a view just replaced might still be
// found.
QQuickItem* sectionView(test::ViewHarness& harness, const QString& name)
{
    return test::findNamed(harness.window().contentItem(), QStringLiteral("sectionView-") + name);
}

// Emits the button's clicked signal by name instead of sending mouse events. The handler runs
// whether or not the button is visible or enabled, so a test that cares about either must check it
// separately. A missing button fails the test here.
void click(QObject* button)
{
    ASSERT_NE(button, nullptr);
    QMetaObject::invokeMethod(button, "clicked");
}

// One picture of the window: the state it is put in before it is drawn.
struct WindowState {
    // Serves as the trace label on a failure and as part of the kept picture's name.
    const char* name;
    // Runs after the models are built but before any view exists, so the window is loaded with
    // this state already in place.
    std::function<void(test::MainWindowFixture&, MainWindowModel&)> apply;
};

// Ten states, each applied to a new fixture and window, so an entry sets only what differs from
// the start on home and cannot lean on the one before it.
const WindowState windowStates[] = {
    {"home", [](test::MainWindowFixture&, MainWindowModel&) {}},
    {"home-assistant-off", [](test::MainWindowFixture&, MainWindowModel& window) { setAssistantEnabled(window, false); }},
    {"library", [](test::MainWindowFixture&, MainWindowModel& window) { window.navigation()->setSelectedNav(QuillmarshNav::library); }},
    {"settings-busy",
     [](test::MainWindowFixture& fixture, MainWindowModel& window) {
         HistoryItem item;
         item.sourceName = QStringLiteral("Quarterly review with a rather long recording name.m4a");
         fixture.history->insertAtFront(item);
         // The test makes the library unwritable, so this save fails and leaves the save error
         // that the notice shows. The result is dropped because the failure is what is wanted.
         static_cast<void>(fixture.history->save(item));
         fixture.history->setPendingUndo(PendingUndo{});
         // The state is assigned straight to the fake's field, which announces nothing; the signal
         // has to be emitted by hand for models that already exist.
         fixture.dictation->current = DictationControl::State::listening;
         emit fixture.dictation->changed();
         window.navigation()->setSelectedNav(QuillmarshNav::settings);
         // The ready result refers to the item inserted above, and settings is selected because
         // opening the library is what the banner offers.
         window.navigation()->setReadyResultID(item.id);
     }},
    {"transcribe-drop",
     [](test::MainWindowFixture&, MainWindowModel& window) {
         window.navigation()->setSelectedNav(QuillmarshNav::transcribe);
         window.setIsTargetedDrop(true);
     }},
    {"transcribe-channel-confirm",
     [](test::MainWindowFixture&, MainWindowModel& window) {
         window.navigation()->setSelectedNav(QuillmarshNav::transcribe);
         MediaDownloader::ChannelMetadata listing;
         listing.title = QStringLiteral("Evening Lectures");
         // Indexes 0 to 2 give the titles Lecture 1 to Lecture 3, while the ids and links keep
         // counting from 0.
         for (int i = 0; i < 3; ++i)
             listing.videos.append({QString::number(i), QStringLiteral("Lecture %1").arg(i + 1),
                                    QUrl(QStringLiteral("https://example.org/watch?v=%1").arg(i))});
         // The listing goes in before the flag, so the confirmation never opens without its
         // contents.
         window.channelConfirmation()->setPendingMetadata(listing);
         window.channelConfirmation()->setShowConfirm(true);
     }},
    {"record-app-audio",
     [](test::MainWindowFixture&, MainWindowModel& window) {
         window.navigation()->setSelectedNav(QuillmarshNav::record);
         window.setShowAppAudioPicker(true);
     }},
    // Dictation could not start for want of a sound server: no pill, no dot, the cause on the card.
    {"record-no-sound-server",
     [](test::MainWindowFixture& fixture, MainWindowModel& window) {
         window.navigation()->setSelectedNav(QuillmarshNav::record);
         fixture.dictation->block(DictationControl::Blocker::soundServerUnreachable,
                                  localized(u"The sound server is not running, so the microphone cannot be "
                                            u"recorded. Start the desktop's sound service, then try again."_qs));
     }},
    {"subtitles", [](test::MainWindowFixture&, MainWindowModel& window) { window.navigation()->setSelectedNav(QuillmarshNav::subtitles); }},
    {"activity", [](test::MainWindowFixture&, MainWindowModel& window) { window.navigation()->setSelectedNav(QuillmarshNav::activity); }},
};

// The window's own settings go back after each test: the process shares one set of user defaults.
class WindowViewTest : public ::testing::Test {
protected:
    // Puts both settings back to the values the other tests start from, English and assistant on,
    // even after a failed assertion. Draining then lets queued reactions to the writes run now
    // instead of in the middle of the next test.
    void TearDown() override
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
        SettingsKeys::assistantEnabled.write(UserDefaults::standard(), true);
        test::drainMainThread();
    }
};

// The parameter pair is theme first, language second; the two accessors below depend on that order
// and on the one used where the suite is instantiated.
class MainWindowViewsTest : public WindowViewTest,
                            public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
};

TEST_P(MainWindowViewsTest, TheWindowLoadsWithoutAWarningInEveryState)
{
    // Set before the fixture and the models exist, so text they build on creation is already in
    // the language under test.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language());
    for (const WindowState& state : windowStates) {
        SCOPED_TRACE(state.name);
        // Everything is built anew for each state. The harness comes last in the loop body and is
        // therefore destroyed first, while the fixture and window its views are bound to still
        // exist.
        test::MainWindowFixture fixture;
        // Must precede the state, since settings-busy relies on its save failing.
        fixture.useUnwritableLibrary();
        MainWindowModel window(fixture.environment());
        // Each section shows its own view, as in the application.
        registerSections(window);
        state.apply(fixture, window);
        test::ViewHarness harness;
        // The engine has to be prepared before load(), which resolves the view's type through the
        // window's imports.
        MainWindowModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        harness.window().resize(1180, 760);
        QQuickItem* item = harness.load(QStringLiteral("MainWindowView"),
                                        {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}}, windowImports);
        ASSERT_NE(item, nullptr);
        // The item gets its size explicitly as well as the window, so the layout is drawn at the
        // full 1180 by 760.
        item->setSize({1180, 760});
        // Lets bindings and layout come to rest; a picture grabbed earlier could show a
        // half-finished window.
        harness.settle();
        const QImage picture = harness.grab();
        EXPECT_FALSE(picture.isNull());
        // Pictures are kept for looking at, not compared. The home state in dark English, for
        // example, is named main-window-home-dark-en. What fails the test is an empty picture or a
        // warning.
        keepPicture(picture, QStringLiteral("main-window-%1-%2-%3")
                                 .arg(QString::fromLatin1(state.name), theme(), language()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Loads each view without the window around it, so a warning points at one type and at what that
// type requires of its properties. The sections are not registered here, unlike in the test above.
TEST_P(MainWindowViewsTest, EachViewLoadsOnItsOwnWithoutAWarning)
{
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language());
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    // A random id that belongs to no history item: the banner has a result to announce, but
    // nothing stands behind it.
    window.navigation()->setReadyResultID(QUuid::createUuid());
    SectionRegistry& sections = *window.sections();
    // Type names with the properties each needs at creation. The maps hold plain pointers to
    // models owned through the window, which outlives every harness in the loop. DropBorder takes
    // no model at all.
    const std::pair<const char*, QVariantMap> views[] = {
        {"V2Header",
         {{QStringLiteral("viewModel"), QVariant::fromValue(sections.header())},
          {QStringLiteral("pillModel"), QVariant::fromValue(window.recordingPill())}}},
        {"SectionPlaceholder", {{QStringLiteral("viewModel"), QVariant::fromValue(sections.currentViewModel())}}},
        {"AssistantUnavailable",
         {{QStringLiteral("viewModel"), QVariant::fromValue(sections.assistantUnavailableViewModel())}}},
        {"ReadyBanner", {{QStringLiteral("viewModel"), QVariant::fromValue(sections.readyBanner())}}},
        {"SaveErrorNotice", {{QStringLiteral("viewModel"), QVariant::fromValue(sections.detail())}}},
        {"DetailColumn", {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}}},
        {"DropBorder", {}},
    };
    for (const auto& [type, properties] : views) {
        SCOPED_TRACE(type);
        test::ViewHarness harness;
        MainWindowModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickItem* item = harness.load(QString::fromLatin1(type), properties, windowImports);
        // An expectation rather than an assertion, so one view that fails to load does not keep
        // the remaining ones from being tried.
        EXPECT_NE(item, nullptr);
        EXPECT_FALSE(harness.grab().isNull());
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Two themes by three languages make six runs of each parameterised test. With ten states per run,
// the window itself is loaded sixty times.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, MainWindowViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

// The window over the fixture, loaded once per test.
class MainWindowViewTest : public WindowViewTest {
protected:
    // Called from the test body and not from a SetUp, so a test can first change a setting or
    // provoke an error and see the window open with it. The result may be null, which each test
    // asserts before going on.
    QQuickItem* load()
    {
        MainWindowModule::prepareEngine(harness.engine());
        QQuickItem* item = harness.load(QStringLiteral("MainWindowView"),
                                        {{QStringLiteral("viewModel"), QVariant::fromValue(&window)}}, windowImports);
        harness.settle();
        return item;
    }
    // Warnings are checked before the base class resets the settings, so they stem from the test
    // itself and not from views reacting to the reset. The members are still alive here, as they
    // are destroyed only after TearDown.
    void TearDown() override
    {
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        WindowViewTest::TearDown();
    }

    // The fixture over a library that cannot save.
    struct UnwritableFixture : test::MainWindowFixture {
        // Done in the constructor, so the library is already unwritable when the window member
        // below is built from the fixture's environment.
        UnwritableFixture() { useUnwritableLibrary(); }
    };

    // The order of these three members matters. The window takes its environment from the fixture,
    // and the harness, being last, is destroyed first, so no view outlives the models it is bound
    // to.
    UnwritableFixture fixture;
    MainWindowModel window{fixture.environment()};
    test::ViewHarness harness;
};

TEST_F(MainWindowViewTest, TheDetailAreaHoldsOnlyTheSelectedSectionsView)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* root = harness.window().contentItem();
    // Goes through every navigation case, and the count of one covers both directions: the new
    // view is there and the previous one has been destroyed, not merely hidden.
    for (const QuillmarshNav nav : allNavCases) {
        window.navigation()->setSelectedNav(nav);
        harness.settle();
        const QList<QObject*> views = liveObjectsNamed(root, QStringLiteral("sectionView-"));
        // An assertion, because first() on an empty list is not allowed.
        ASSERT_EQ(views.size(), 1) << navRawValue(nav).toStdString();
        EXPECT_EQ(views.first()->objectName(), QStringLiteral("sectionView-") + navRawValue(nav));
    }

    // Leaving a section and coming back shows the same view model in a new view.
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    harness.settle();
    // A QPointer turns null when its object is destroyed, which is how the test tells a new view
    // from the old one kept and shown again.
    QPointer<QQuickItem> first = sectionView(harness, QStringLiteral("library"));
    ASSERT_NE(first, nullptr);
    QObject* model = first->property("viewModel").value<QObject*>();
    EXPECT_EQ(model, window.sections()->viewModel(QuillmarshNav::library));
    window.navigation()->setSelectedNav(QuillmarshNav::activity);
    harness.settle();
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    harness.settle();
    // Called for its side effect alone: it carries out the deferred deletions, without which the
    // first view might still exist at the check below.
    liveObjectsNamed(root, QStringLiteral("sectionView-"));
    EXPECT_TRUE(first.isNull());
    QQuickItem* again = sectionView(harness, QStringLiteral("library"));
    ASSERT_NE(again, nullptr);
    // The view is new, yet its model is the very object seen before, so whatever state the model
    // holds survives leaving the section.
    EXPECT_EQ(again->property("viewModel").value<QObject*>(), model);
}

TEST_F(MainWindowViewTest, HomeHasNoHeaderBarAndShowsTheNoticeWithTheAssistantOff)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* root = harness.window().contentItem();
    QQuickItem* header = test::findNamed(root, QStringLiteral("headerBar"));
    ASSERT_NE(header, nullptr);
    // On home the header exists but is hidden, so the same item can be checked again once another
    // section is selected.
    EXPECT_FALSE(header->isVisible());
    EXPECT_NE(sectionView(harness, QStringLiteral("home")), nullptr);

    setAssistantEnabled(window, false);
    harness.settle();
    EXPECT_NE(sectionView(harness, QStringLiteral("assistantUnavailable")), nullptr);
    // The selection is still home, but its view has been replaced by the notice and not covered by
    // it.
    EXPECT_EQ(liveObjectsNamed(root, QStringLiteral("sectionView-")).size(), 1);

    window.navigation()->setSelectedNav(QuillmarshNav::activity);
    harness.settle();
    EXPECT_TRUE(header->isVisible());
    auto* title = test::findNamed(root, QStringLiteral("headerTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), u"Activity"_qs);
}

// Switching the interface language while the window is open re-renders its
// fixed labels at once, without loading the window again. With QM_RENDER_DIR
// set, the window is drawn before and after the switch.
TEST_F(MainWindowViewTest, TheLabelsFollowALiveLanguageSwitch)
{
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    ASSERT_NE(load(), nullptr);
    window.navigation()->setSelectedNav(QuillmarshNav::activity);
    harness.settle();
    QQuickItem* root = harness.window().contentItem();
    QQuickItem* title = test::findNamed(root, QStringLiteral("headerTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), u"Activity"_qs);
    test::keepPicture(harness.grab(), u"live-language-before-en"_qs);

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    // The same title item is read before and after the switch, so the new text shows that its
    // binding was evaluated again and not that the window was rebuilt.
    ASSERT_TRUE(QM_PUMP_UNTIL(title->property("text").toString() == u"Активность"_qs));
    // Looks through all texts shown in the window, so a label elsewhere that kept the English word
    // would fail too.
    EXPECT_FALSE(test::shownTexts(root).contains(u"Activity"_qs));
    harness.settle();
    test::keepPicture(harness.grab(), u"live-language-after-ru"_qs);
}

TEST_F(MainWindowViewTest, TheSaveErrorIsHiddenOnTheLibraryAndGoesWhenDismissed)
{
    // The failing save comes before load(), so the window has to pick up an error that already
    // existed and not only one signalled later.
    static_cast<void>(fixture.history->save(HistoryItem{}));
    ASSERT_NE(load(), nullptr);
    QQuickItem* notice = test::findNamed(harness.window().contentItem(), QStringLiteral("saveErrorNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    window.navigation()->setSelectedNav(QuillmarshNav::library);
    EXPECT_FALSE(notice->isVisible());
    window.navigation()->setSelectedNav(QuillmarshNav::transcribe);
    EXPECT_TRUE(notice->isVisible());

    click(test::findNamed(notice, QStringLiteral("dismissSaveErrorButton")));
    EXPECT_FALSE(notice->isVisible());
    // Dismissing clears the error in the history itself; hiding the notice alone would let it
    // return with the next change of section.
    EXPECT_FALSE(fixture.history->lastSaveError().has_value());
}

// Covers both ways out of the banner. Each one clears the ready result, but dismissing leaves the
// selected section alone, while opening moves to the library and hands it the id to select.
TEST_F(MainWindowViewTest, TheBannerOpensTheTranscriptOrGoesAway)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* banner = test::findNamed(harness.window().contentItem(), QStringLiteral("readyBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());

    const QUuid id = QUuid::createUuid();
    window.navigation()->setSelectedNav(QuillmarshNav::settings);
    window.navigation()->setReadyResultID(id);
    ASSERT_TRUE(QM_PUMP_UNTIL(banner->isVisible()));
    EXPECT_THAT(test::shownTexts(banner), ::testing::Contains(u"Transcript ready"_qs));
    click(test::findNamed(banner, QStringLiteral("dismissReadyResultButton")));
    EXPECT_FALSE(window.navigation()->readyResultID().has_value());
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);

    // Dismissing removed the id, so it is set again for the second button. No wait for the banner
    // is needed, because click() works on a button that is not yet visible.
    window.navigation()->setReadyResultID(id);
    click(test::findNamed(banner, QStringLiteral("openReadyResultButton")));
    EXPECT_FALSE(window.navigation()->readyResultID().has_value());
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::library);
    EXPECT_EQ(window.navigation()->historyInitialSelection(), id);
    harness.settle();
    EXPECT_NE(sectionView(harness, QStringLiteral("library")), nullptr);
}

TEST_F(MainWindowViewTest, TheDropBorderShowsOnlyWhileFilesAreDraggedOver)
{
    ASSERT_NE(load(), nullptr);
    QQuickItem* border = test::findNamed(harness.window().contentItem(), QStringLiteral("dropBorder"));
    ASSERT_NE(border, nullptr);
    EXPECT_FALSE(border->isVisible());
    window.setIsTargetedDrop(true);
    EXPECT_TRUE(border->isVisible());
    // The border starts 10 pixels in from the left and top edges of its parent.
    EXPECT_EQ(border->position(), QPointF(10, 10));
    // No accepted buttons means the border lets mouse presses through to the views beneath it.
    EXPECT_FALSE(border->acceptedMouseButtons());
}

TEST_F(MainWindowViewTest, TheSidebarColumnKeepsItsWidthRangeAndItsContentWidth)
{
    QQuickItem* view = load();
    ASSERT_NE(view, nullptr);
    QQuickItem* column = test::findNamed(view, QStringLiteral("sidebarColumn"));
    QQuickItem* sidebar = test::findNamed(view, QStringLiteral("sidebar"));
    QQuickItem* detail = test::findNamed(view, QStringLiteral("detailColumn"));
    ASSERT_NE(column, nullptr);
    ASSERT_NE(sidebar, nullptr);
    ASSERT_NE(detail, nullptr);
    // The widths run from narrow to very wide, so the column is tried where space is short and
    // where there is plenty.
    for (const int width : {700, 1100, 1180, 2400}) {
        SCOPED_TRACE(width);
        harness.window().resize(width, 760);
        view->setSize(QSizeF(width, 760));
        harness.settle();
        EXPECT_GE(column->width(), 196);
        EXPECT_LE(column->width(), 244);
        // The content stays at 224 whatever the column does. With the column at its minimum of
        // 196, the sidebar is 28 pixels wider than the space it sits in.
        EXPECT_EQ(sidebar->width(), 224);
        // The two columns together fill the window to within 1.5 pixels: at a width of 1180 their
        // sum must lie between 1178.5 and 1181.5.
        EXPECT_NEAR(column->width() + detail->width(), width, 1.5);
    }
}

// Sends a drag over the middle of the window carrying `mime`; true when the window took it.
bool dragOver(QQuickWindow& target, QMimeData& mime)
{
    const QPoint middle(target.width() / 2, target.height() / 2);
    QDragEnterEvent enter(middle, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the event already carries the window's answer on
    // the next line. The event only points to the mime data, which the caller must keep alive.
    QCoreApplication::sendEvent(&target, &enter);
    return enter.isAccepted();
}

TEST_F(MainWindowViewTest, TheWindowTakesDragsOfLocalFilesOnly)
{
    ASSERT_NE(load(), nullptr);
    QQuickWindow& target = harness.window();
    struct Case {
        const char* name;
        std::function<void(QMimeData&)> fill;
        bool taken;
    };
    // The web link has the same file name as the local file, so it is the kind of URL that
    // decides, not the ending.
    const Case cases[] = {
        {"text", [](QMimeData& mime) { mime.setText(QStringLiteral("just words")); }, false},
        {"web link", [](QMimeData& mime) { mime.setUrls({QUrl(QStringLiteral("https://example.com/talk.mp3"))}); },
         false},
        {"local file",
         [](QMimeData& mime) { mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/talk.mp3"))}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMimeData mime;
        c.fill(mime);
        EXPECT_EQ(dragOver(target, mime), c.taken);
        EXPECT_EQ(window.isTargetedDrop(), c.taken);
        // Sent after refused drags too, so each case starts with the flag cleared whatever the one
        // before it did.
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&target, &leave);
        EXPECT_FALSE(window.isTargetedDrop());
    }

    // A drop of files is taken at once and clears the border.
    QMimeData files;
    // Two files at once, one of them without a suffix: being local is enough to be taken.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp3")), QUrl::fromLocalFile(QStringLiteral("/tmp/b"))});
    // Qt Quick hands a drop to the item that accepted the drag beforehand, so the enter event has
    // to come first.
    ASSERT_TRUE(dragOver(target, files));
    QDropEvent drop(QPointF(target.width() / 2, target.height() / 2), Qt::CopyAction, &files, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_FALSE(window.isTargetedDrop());
}

TEST_F(MainWindowViewTest, TheAppAudioPickerSheetOpensAndClosesWithItsFlag)
{
    ASSERT_NE(load(), nullptr);
    // Searched for as a QObject from the window itself, because a popup is not an item in the
    // content item's tree.
    QObject* sheet = test::findNamed<QObject>(&harness.window(), QStringLiteral("appAudioPickerSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->property("opened").toBool());

    window.setShowAppAudioPicker(true);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->property("opened").toBool()));
    auto* picker = qobject_cast<AppAudioPickerViewModel*>(window.sections()->appAudioPickerViewModel());
    ASSERT_NE(picker, nullptr);
    // Closing from the model clears the flag at once, while the sheet follows in its own time and
    // is waited for.
    picker->close();
    EXPECT_FALSE(window.showAppAudioPicker());
    ASSERT_TRUE(QM_PUMP_UNTIL(!sheet->property("visible").toBool()));

    // Closing it from the window (Escape) resets the flag as well.
    window.setShowAppAudioPicker(true);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->property("opened").toBool()));
    // The opposite direction: the sheet closes first and the flag has to follow, or the model
    // would still count the picker as open.
    QMetaObject::invokeMethod(sheet, "close");
    ASSERT_TRUE(QM_PUMP_UNTIL(!window.showAppAudioPicker()));
}

// The application's main window hosts the window on its main screen.
TEST_F(WindowViewTest, TheApplicationsMainScreenIsTheWindow)
{
    test::MainWindowFixture fixture;
    MainWindowModel mainModel(fixture.environment());
    test::FakeAdaptiveSetupControl setup;
    // Together with onboarding marked as done below, a verified inventory brings the root to its
    // main screen.
    setup.publish({.hasVerifiedInventory = true});
    UserRuntimeActivationGate gate;
    RootViewModel root(&setup, &gate, false);
    root.setOnboardingDone(true);
    MainWindowViewModel windowModel({1180, 760, 1100, 620});
    test::ViewHarness harness;
    AppViewModule::prepareEngine(harness.engine());
    // Main is a window in its own right, so the lookups start from the returned window and not
    // from the harness's own.
    QQuickWindow* shown = harness.loadWindow(QStringLiteral("Main"),
                                             {{QStringLiteral("rootModel"), QVariant::fromValue(&root)},
                                              {QStringLiteral("windowModel"), QVariant::fromValue(&windowModel)},
                                              {QStringLiteral("mainModel"), QVariant::fromValue(&mainModel)}},
                                             {QStringLiteral("Quillmarsh.App")});
    ASSERT_NE(shown, nullptr);
    harness.settle();
    EXPECT_NE(test::findNamed(shown->contentItem(), QStringLiteral("sectionView-home")), nullptr);
    EXPECT_NE(test::findNamed(shown->contentItem(), QStringLiteral("splitView")), nullptr);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm
