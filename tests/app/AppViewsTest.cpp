// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/activation/UserRuntimeActivationGate.h"
#include "app/view/AppViewModule.h"
#include "app/view/MainWindowViewModel.h"
#include "app/view/RootViewModel.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeAdaptiveSetupControl.h"

#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <vector>

namespace qm {
namespace {

// A key pressed and released in `window`, as QTest::keyClick does it, but
// without QtTest's qApp: in this program, which links Qt Widgets and runs a
// QGuiApplication, that macro casts the application to a QApplication, which
// the undefined-behaviour checks report as an invalid downcast.
void clickKey(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // Each event is followed by a round of event processing, so whatever one key event sets off
    // can run before the next is sent.
    const auto send = [&](QEvent::Type type, int code, Qt::KeyboardModifiers held) {
        qt_handleKeyEvent(window, type, code, held);
        QCoreApplication::processEvents();
    };
    // Control is pressed as a key of its own around the main one. Ctrl+Q becomes four events:
    // Control down with no modifiers held, Q down and Q up with Control held, then Control up.
    // Other modifiers are passed only as flags on the main key.
    if (modifiers & Qt::ControlModifier)
        send(QEvent::KeyPress, Qt::Key_Control, {});
    send(QEvent::KeyPress, key, modifiers);
    send(QEvent::KeyRelease, key, modifiers);
    if (modifiers & Qt::ControlModifier)
        send(QEvent::KeyRelease, Qt::Key_Control, modifiers);
}

// The observed objects and the root view model, in a chosen state.
struct RootStates {
    // Apart from empty, each state needs more than the one before it in the constructor: setup
    // leaves onboarding undone, componentCheck has it done without a verified inventory, main adds
    // the inventory, and finishStarting adds a degraded gate. In the list, componentCheck stands
    // before setup, so the order of the enumerators is not the order of the steps.
    enum class State { empty, componentCheck, setup, main, finishStarting };

    // The model's third argument is true for empty alone. That flag is all that tells empty from
    // setup, since both return before anything else is changed.
    explicit RootStates(State state) : model(&setup, &gate, state == State::empty)
    {
        if (state == State::setup || state == State::empty)
            return;
        model.setOnboardingDone(true);
        if (state == State::componentCheck)
            return;
        // A verified inventory is what separates main from componentCheck. It is published after
        // onboarding is marked done, and finishStarting needs it too before its gate is degraded.
        setup.publish({.hasVerifiedInventory = true});
        if (state == State::finishStarting)
            degrade();
    }

    // A run that stops after its first step leaves the gate degraded.
    void degrade()
    {
        // The callback holds this local by reference, so the wait for the degraded state has to
        // stay inside this function, while the stop source still exists.
        std::stop_source stop;
        gate.activate(true, [&](UserRuntimeActivationStep, UserRuntimeActivationGate::StepDone done) {
            // The stop is requested before the step reports success with a null error, so it is
            // already in force when the gate learns that the step is done.
            stop.request_stop();
            done(nullptr);
        }, stop.get_token());
        EXPECT_TRUE(QM_PUMP_UNTIL(gate.state() == UserRuntimeActivationGate::State::degraded));
    }

    // The model is given the addresses of the control and the gate, so both are declared before
    // it: they are built first and destroyed after it.
    test::FakeAdaptiveSetupControl setup;
    UserRuntimeActivationGate gate;
    RootViewModel model;
};

using State = RootStates::State;

// The name is used both in failure traces and in the names of the kept pictures, so renaming a
// state here also renames its pictures.
const char* stateName(State state)
{
    // With no default label, a compiler that checks switches over enums can point out a state
    // added without a name. The empty string below is only for a value outside the enum.
    switch (state) {
    case State::empty: return "empty";
    case State::componentCheck: return "component-check";
    case State::setup: return "setup";
    case State::main: return "main";
    case State::finishStarting: return "finish-starting";
    }
    return "";
}

// The type is the QML name the harness loads through moduleImports, and the state is the one
// RootStates is built in for that load.
struct ViewCase {
    const char* type;
    State state;
};

// Every view of the area, each in the states it draws differently.
const ViewCase viewCases[] = {
    {"RootView", State::empty},
    {"RootView", State::componentCheck},
    {"RootView", State::setup},
    {"RootView", State::main},
    {"RootView", State::finishStarting},
    {"ComponentCheckScreen", State::componentCheck},
    {"SetupScreen", State::setup},
    {"SetupScreen", State::componentCheck},
    {"FinishStartingOverlay", State::finishStarting},
    {"MainContentPage", State::main},
    {"Lockup", State::main},
};

const QStringList moduleImports{QStringLiteral("Quillmarsh.App"), QStringLiteral("Quillmarsh.Ui")};

// The last two numbers are the smallest width and height: the main window's test expects 1100 by
// 620 as the window's minimumSize, so the two places change together.
MainWindowViewModel::WindowSize windowSize()
{
    return {1180, 760, 1100, 620};
}

// Whether some item under `root` shows `text`.
bool showsText(QObject* root, const QString& text)
{
    if (root == nullptr)
        return false;
    // The whole text must match, not a part of it, and visibility is not looked at. An object
    // without a text property gives an invalid variant, which reads as an empty string, so a
    // search for an empty text would match such an object.
    if (root->property("text").toString() == text)
        return true;
    // The visual tree and the QObject tree are both walked, because an item's visual parent need
    // not be its QObject parent. An item found in both is searched twice, which costs time but
    // does not change the answer.
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        const auto children = item->childItems();
        if (std::ranges::any_of(children, [&](QQuickItem* child) { return showsText(child, text); }))
            return true;
    }
    const auto children = root->children();
    return std::ranges::any_of(children, [&](QObject* child) { return showsText(child, text); });
}

using test::keepPicture;

// The parameter is the theme mode, written to the settings as it stands and used in picture names.
class AppViewsTest : public ::testing::TestWithParam<const char*> {
protected:
    QString theme() const { return QString::fromLatin1(GetParam()); }
};

TEST_P(AppViewsTest, EveryViewLoadsWithoutAWarning)
{
    for (const ViewCase& view : viewCases) {
        SCOPED_TRACE(view.type);
        SCOPED_TRACE(stateName(view.state));
        // The states are made before the harness in each round, so they are destroyed after it and
        // the model outlives the harness that was given it.
        RootStates states(view.state);
        test::ViewHarness harness;
        AppViewModule::prepareEngine(harness.engine());
        // The theme is written before the view is loaded, so the view starts out in the theme
        // under test and does not have to switch to it.
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QVariantMap properties;
        // MainContentPage and Lockup are loaded without the root model; the other types receive
        // it. A new type in viewCases gets it too unless it is named here.
        if (QString::fromLatin1(view.type) != u"MainContentPage" && QString::fromLatin1(view.type) != u"Lockup")
            properties.insert(QStringLiteral("rootModel"), QVariant::fromValue(&states.model));
        QQuickItem* item = harness.load(QString::fromLatin1(view.type), properties, moduleImports);
        EXPECT_NE(item, nullptr);
        // The picture is taken before the warnings are read, so warnings raised by drawing count
        // as well as those raised by loading.
        EXPECT_FALSE(harness.grab().isNull());
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

TEST_P(AppViewsTest, TheMainWindowLoadsWithoutAWarningAndShowsItsScreen)
{
    for (const State state : {State::componentCheck, State::setup, State::main, State::finishStarting}) {
        SCOPED_TRACE(stateName(state));
        RootStates states(state);
        MainWindowViewModel windowModel(windowSize());
        test::ViewHarness harness;
        AppViewModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickWindow* window = harness.loadWindow(
            QStringLiteral("Main"),
            {{QStringLiteral("rootModel"), QVariant::fromValue(&states.model)},
             {QStringLiteral("windowModel"), QVariant::fromValue(&windowModel)}},
            moduleImports);
        // The lines below use the window directly, so a failed load ends the test here, and the
        // states still to come are not tried.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->minimumSize(), QSize(1100, 620));
        // Comparing with the state checks both directions: the text must be there in
        // componentCheck and absent in the other three. The setup title is checked the same way,
        // so main and finishStarting must show neither.
        EXPECT_EQ(showsText(window->contentItem(), QStringLiteral("Checking your installed components…")),
                  state == State::componentCheck);
        EXPECT_EQ(showsText(window->contentItem(), QStringLiteral("Quillmarsh setup")), state == State::setup);
        harness.settle();
        const QImage picture = window->grabWindow();
        EXPECT_FALSE(picture.isNull());
        // The state and the theme keep the names apart, for example main-window-setup-dark and
        // main-window-setup-light.
        keepPicture(picture, QStringLiteral("main-window-%1-%2").arg(QLatin1String(stateName(state)), theme()));
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// The action of the window's menus whose title is `title`.
QObject* menuAction(QQuickWindow& window, const QString& title)
{
    // The search covers all descendants. The action's class is matched by name because Qt keeps
    // QQuickAction out of its public headers. The first match is returned, or null when there is
    // none, so callers check before use.
    const auto objects = window.findChildren<QObject*>();
    for (QObject* object : objects)
        if (object->inherits("QQuickAction") && object->property("text").toString() == title)
            return object;
    return nullptr;
}

// The application menu offers About and Quit (Ctrl+Q); About opens a popup
// with the version that Escape closes. Help and feedback that are not part of
// the build are offered switched off, with a title that says so.
TEST(AppViews, TheApplicationMenuHasAboutAndQuitAndHelpSaysWhenItIsMissing)
{
    // The actions are looked up by their English titles, so the language is fixed before the
    // window is loaded.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    RootStates states(State::main);
    MainWindowViewModel windowModel(windowSize());
    QSignalSpy quits(&windowModel, &MainWindowViewModel::quitRequested);
    test::ViewHarness harness;
    AppViewModule::prepareEngine(harness.engine());
    QQuickWindow* window = harness.loadWindow(QStringLiteral("Main"),
                                              {{QStringLiteral("rootModel"), QVariant::fromValue(&states.model)},
                                               {QStringLiteral("windowModel"), QVariant::fromValue(&windowModel)}},
                                              moduleImports);
    ASSERT_NE(window, nullptr);

    // A doubled ampersand is how a menu title writes a plain one, since a single one marks the
    // mnemonic. The property holds the raw title, so the text compared here has both.
    QObject* help = menuAction(*window, QStringLiteral("Help && Feedback — not part of this build yet"));
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->property("enabled").toBool());
    // The same action is read again straight after the change, with no event processing between,
    // so its title and enabled state must follow the view model at once.
    windowModel.setCanShowHelpAndFeedback(true);
    EXPECT_TRUE(help->property("enabled").toBool());
    EXPECT_EQ(help->property("text").toString(), QStringLiteral("Help && Feedback"));

    QObject* quit = menuAction(*window, QStringLiteral("Quit Quillmarsh"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->property("shortcut").toString(), QStringLiteral("Ctrl+Q"));
    // The key goes through the window rather than triggering the action, so the count of one shows
    // that the shortcut itself reaches quitRequested, and does so once.
    clickKey(window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits.count(), 1);

    QObject* about = menuAction(*window, QStringLiteral("About Quillmarsh"));
    ASSERT_NE(about, nullptr);
    QMetaObject::invokeMethod(about, "trigger");
    QObject* popup = test::findNamed<QObject>(window->contentItem(), QStringLiteral("aboutQuillmarsh"));
    ASSERT_NE(popup, nullptr);
    // A popup counts as opened only when its enter transition has ended, so the picture shows it
    // fully drawn. Likewise it stays visible until its exit transition ends, which is why closing
    // is waited for too.
    EXPECT_TRUE(QM_PUMP_UNTIL(popup->property("opened").toBool()));
    keepPicture(window->grabWindow(), QStringLiteral("main-window-about"));
    clickKey(window, Qt::Key_Escape);
    EXPECT_TRUE(QM_PUMP_UNTIL(!popup->property("visible").toBool()));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The screens' texts follow the interface language while they are on screen.
TEST(AppViews, TheScreensTextsFollowTheInterfaceLanguage)
{
    struct Text {
        const char* english;
        const char* russian;
        const char* spanish;
    };
    const struct {
        const char* type;
        State state;
        std::vector<Text> texts;
    } screens[] = {
        {"ComponentCheckScreen",
         State::componentCheck,
         {{"Checking your installed components…", "Проверка установленных компонентов…",
           "Comprobando los componentes instalados…"},
          {"Your settings are preserved. This check uses local files and does not download anything.",
           "Ваши настройки сохранены. Проверка использует локальные файлы и ничего не загружает.",
           "Tus ajustes se conservan. Esta comprobación usa archivos locales y no descarga nada."}}},
        {"SetupScreen", State::setup, {{"Quillmarsh setup", "Настройка Quillmarsh", "Configuración de Quillmarsh"}}},
        {"FinishStartingOverlay",
         State::finishStarting,
         {{"Quillmarsh needs to finish starting", "Quillmarsh нужно завершить запуск",
           "Quillmarsh necesita terminar de iniciarse"},
          {"Your setup is safe. Finish starting the local services before continuing.",
           "Ваши настройки в сохранности. Завершите запуск локальных служб, прежде чем продолжить.",
           "Tu configuración está a salvo. Termina de iniciar los servicios locales antes de continuar."},
          {"Continue starting", "Продолжить запуск", "Continuar el inicio"}}},
    };
    const struct {
        const char* code;
        // A pointer to member picks the column of Text for this language, so one loop serves all
        // the renderings. English comes again at the end to check the way back from Spanish.
        const char* Text::*rendering;
    } languages[] = {{"en", &Text::english}, {"ru", &Text::russian}, {"es", &Text::spanish}, {"en", &Text::english}};
    // Each screen is loaded once and stays loaded through all four language changes, so the texts
    // must change in place and not just on a fresh load.
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.type);
        RootStates states(screen.state);
        test::ViewHarness harness;
        AppViewModule::prepareEngine(harness.engine());
        QQuickItem* item = harness.load(QString::fromLatin1(screen.type),
                                        {{QStringLiteral("rootModel"), QVariant::fromValue(&states.model)}}, moduleImports);
        ASSERT_NE(item, nullptr);
        for (const auto& language : languages) {
            SCOPED_TRACE(language.code);
            UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language.code));
            for (const Text& text : screen.texts) {
                // The member access binds tighter than the pointer-to-member operator, so this
                // reads text.*(language.rendering). The renderings hold Cyrillic and accented
                // letters and are decoded as UTF-8.
                const QString expected = QString::fromUtf8(text.*language.rendering);
                EXPECT_TRUE(QM_PUMP_UNTIL(test::shownTexts(item).contains(expected)))
                    << expected.toStdString();
            }
        }
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Every TEST_P above runs once for each value, and the test names end in its index: 0 for dark, 1
// for light.
INSTANTIATE_TEST_SUITE_P(Themes, AppViewsTest, ::testing::Values("dark", "light"));

TEST(AppViews, ScreensRedrawTheirTextsWhenTheInterfaceLanguageChanges)
{
    RootStates states(State::finishStarting);
    test::ViewHarness harness;
    AppViewModule::prepareEngine(harness.engine());
    QQuickItem* overlay = harness.load(QStringLiteral("FinishStartingOverlay"),
                                       {{QStringLiteral("rootModel"), QVariant::fromValue(&states.model)}},
                                       moduleImports);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(showsText(overlay, QStringLiteral("Continue starting")));

    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
    // Only the button's text is waited for. The title is then checked without another wait, so
    // both must have changed by the same moment.
    ASSERT_TRUE(QM_PUMP_UNTIL(showsText(overlay, QStringLiteral("Continuar el inicio"))));
    EXPECT_TRUE(showsText(overlay, QStringLiteral("Quillmarsh necesita terminar de iniciarse")));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm
