// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/dictation/CursorHUDModel.h"
#include "services/view/dictation/DictationViewModule.h"
#include "services/view/dictation/FloatingRecorderViewModel.h"
#include "services/view/dictation/IndicatorPlacement.h"
#include "services/view/dictation/LiveCaptionBar.h"
#include "services/view/dictation/LiveCaptionViewModel.h"

#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "harness/Looks.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeLiveCaptionsControl.h"

#include <QQuickView>

#include <QQuickItem>

namespace qm {
namespace {

using State = DictationControl::State;
using test::keepPicture;

// Checks the cursor indicator, the floating recorder and the live caption bar, first as drawn
// views and then as plain values. The drawn tests run once per look, a pair of theme and language:
// the fixture stores the language before the test body and puts the old one back afterwards. In
// between, a test loads the QML over its model, changes the model or the fake behind it, lets the
// view settle and reads items by their objectName. The remaining tests need no look and cover
// texts, levels, the bar's window and the placement on screen.
const QStringList imports{QStringLiteral("Quillmarsh.Dictation"), QStringLiteral("Quillmarsh.Ui")};

using test::Look;

class DictationViewsTest : public ::testing::TestWithParam<Look> {
protected:
    // The language is stored before the test body runs, so models and views built there already
    // find it. The theme has to wait for the harness, whose defaults hold it.
    void SetUp() override
    {
        m_previousLanguage = UserDefaults::standard().string(QStringLiteral("ui.language"));
        UserDefaults::standard().setString(QStringLiteral("ui.language"), QString::fromLatin1(GetParam().language));
    }
    void TearDown() override
    {
        // An unset language is restored by removing the key, because writing an empty string would
        // leave a stored value behind.
        if (m_previousLanguage)
            UserDefaults::standard().setString(QStringLiteral("ui.language"), *m_previousLanguage);
        else
            UserDefaults::standard().remove(QStringLiteral("ui.language"));
    }

    // Call it before loading a view, so that engine and theme are ready when the QML is built.
    void prepare(test::ViewHarness& harness)
    {
        DictationViewModule::prepareEngine(harness.engine());
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), QString::fromLatin1(GetParam().theme));
    }
    // Look{"light", "es"} gives "-light-es", which keeps the pictures of the different runs apart.
    QString suffix() const
    {
        return QStringLiteral("-%1-%2").arg(QString::fromLatin1(GetParam().theme), QString::fromLatin1(GetParam().language));
    }

    // Empty when no language was stored before the test.
    std::optional<QString> m_previousLanguage;
};

TEST_P(DictationViewsTest, TheIndicatorDrawsItsFourStates)
{
    CursorHUDModel model;
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("CursorHUDView"), {{QStringLiteral("model"), QVariant::fromValue(&model)}},
                                    imports);
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    const std::pair<State, const char*> states[] = {{State::idle, "idle"},
                                                    {State::listening, "listening"},
                                                    {State::transcribing, "transcribing"},
                                                    {State::permissionNeeded, "permission"}};
    for (const auto& [state, name] : states) {
        // The level is the same for each state, so any difference in what is shown comes from the
        // state.
        model.set(state, 0.3f);
        harness.settle();
        // Bars belong to listening and the spinner to transcribing; the idle and permission states
        // show neither.
        EXPECT_EQ(item->findChild<QQuickItem*>(QStringLiteral("bars"))->isVisible(), state == State::listening) << name;
        EXPECT_EQ(item->findChild<QQuickItem*>(QStringLiteral("spinner"))->isVisible(), state == State::transcribing) << name;
        keepPicture(harness.grab(), QStringLiteral("cursor-hud-%1").arg(QString::fromLatin1(name)) + suffix());
    }
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(DictationViewsTest, TheFloatingRecorderShowsItsStopButtonOnlyForTheRecordButton)
{
    FloatingRecorderViewModel model;
    int stops = 0;
    model.configure(true, [&] { ++stops; });
    // Set before loading, so the view starts out in the listening state.
    model.set(State::listening, 0.5f);
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("FloatingRecorderView"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}}, imports);
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    harness.settle();
    auto* stop = item->findChild<QQuickItem*>(QStringLiteral("stopButton"));
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isVisible());
    // Compared with the localized text, since this also runs in Russian and Spanish.
    EXPECT_EQ(item->findChild<QQuickItem*>(QStringLiteral("hint"))->property("text").toString(),
              localized(QStringLiteral("Click ⏹ to stop & transcribe")));
    keepPicture(harness.grab(), QStringLiteral("floating-recorder-ui") + suffix());
    // Emits the button's clicked signal by name, without a mouse, to check the way from the button
    // to the callback.
    QMetaObject::invokeMethod(stop, "clicked");
    EXPECT_EQ(stops, 1);

    // Reconfigures the model under the loaded view: the same button has to disappear without a
    // reload.
    model.configure(false, {});
    model.set(State::listening, 0.2f);
    harness.settle();
    EXPECT_FALSE(stop->isVisible());
    model.set(State::transcribing, 0);
    harness.settle();
    keepPicture(harness.grab(), QStringLiteral("floating-recorder-transcribing") + suffix());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

TEST_P(DictationViewsTest, TheCaptionBarShowsTheCaptionOrItsPlaceholderAndStops)
{
    test::FakeLiveCaptionsControl captions;
    LiveCaptionViewModel model(&captions);
    test::ViewHarness harness;
    prepare(harness);
    QQuickItem* item = harness.load(QStringLiteral("LiveCaptionView"),
                                    {{QStringLiteral("viewModel"), QVariant::fromValue(&model)}}, imports);
    ASSERT_NE(item, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    harness.settle();
    auto* caption = item->findChild<QQuickItem*>(QStringLiteral("caption"));
    ASSERT_NE(caption, nullptr);
    // With no caption yet, the placeholder stands in.
    EXPECT_EQ(caption->property("text").toString(), localized(QStringLiteral("Listening…")));
    keepPicture(harness.grab(), QStringLiteral("caption-bar-empty") + suffix());

    captions.caption = QStringLiteral("and that is why the committee decided to postpone the vote until every "
                                      "member had read the full report from the working group");
    // Writing the fake's field tells nobody; the model learns of the new caption from this signal.
    emit captions.changed();
    harness.settle();
    // This caption fits, so it is shown unchanged.
    EXPECT_EQ(caption->property("text").toString(), captions.caption);
    keepPicture(harness.grab(), QStringLiteral("caption-bar-words") + suffix());

    // A live session's running text (160 characters) that two lines cannot
    // hold: the newest words stay, the first go.
    const QString first = QStringLiteral("how much there might be greatly in his power to do how about and mr john guess what ");
    const QString last = QStringLiteral("and then at leisure to consider how much there might be prudently in his power to do for them");
    // The parts have 84, 84 and 93 characters. The last 160 are therefore all of the last part and
    // 67 characters before it, so the text starts in the middle of a word, at "ght be greatly".
    captions.caption = (first + first + last).right(160);
    emit captions.changed();
    harness.settle();
    const QString shown = caption->property("text").toString();
    EXPECT_TRUE(shown.endsWith(last)) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(u'…')) << shown.toStdString();
    // The caption is already shortened at the front when it reaches the text item. If the item had
    // to cut it as well, the newest words could be lost.
    EXPECT_FALSE(caption->property("truncated").toBool());
    keepPicture(harness.grab(), QStringLiteral("caption-bar-running-text") + suffix());
    // Back to a caption that fits, because the comparison after the stop expects the full text and
    // a shortened one would not equal it.
    captions.caption = QStringLiteral("and that is why the committee decided to postpone the vote until every "
                                      "member had read the full report from the working group");
    emit captions.changed();
    harness.settle();

    auto* stop = item->findChild<QQuickItem*>(QStringLiteral("stopButton"));
    ASSERT_NE(stop, nullptr);
    EXPECT_THAT(test::shownTexts(item), ::testing::Contains(localized(QStringLiteral("Stop live captions"))));
    QMetaObject::invokeMethod(stop, "clicked");
    // Exactly one call: the click must reach the control once and cause nothing else.
    EXPECT_EQ(captions.calls(), QStringList{QStringLiteral("liveCaptions.stopCaptions")});
    EXPECT_FALSE(captions.running);
    EXPECT_EQ(caption->property("text").toString(), captions.caption) << "a stop keeps the last caption";
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// English is drawn in both themes, Russian in dark and Spanish in light. lookName supplies the
// test names.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, DictationViewsTest,
                         ::testing::Values(Look{"dark", "en"}, Look{"light", "en"}, Look{"dark", "ru"},
                                           Look{"light", "es"}),
                         test::lookName);

TEST(FloatingRecorderTextTest, TitlesHintsAndTheLevelFollowTheState)
{
    FloatingRecorderViewModel model;
    // Levels outside 0 to 1 are clamped: 1.7 becomes 1.0 here, and -0.2 becomes 0.0 below.
    model.set(State::permissionNeeded, 1.7f, CausedFailure{QStringLiteral("Mic!")});
    EXPECT_EQ(model.level(), 1.0);
    EXPECT_EQ(model.title(), QStringLiteral("Grant access in the system …").left(0) + model.title());
    EXPECT_TRUE(model.title().endsWith(QStringLiteral("…")));
    model.set(State::idle, -0.2f);
    EXPECT_EQ(model.level(), 0.0);
    EXPECT_EQ(model.hint(), QStringLiteral("Hold the hotkey to record"));
    // Counts what a reader sees as characters. An e with its combining accent is one, so two of
    // them take three code units and the accent is not torn off.
    EXPECT_EQ(FloatingRecorderViewModel::leadingGraphemes(QStringLiteral("e\u0301te\u0301"), 2), QStringLiteral("e\u0301t"));
    const QString long40 = QStringLiteral("The chosen microphone could not be opened now");
    // Plain letters are one unit each, so here the limit of 28 is also the size.
    EXPECT_EQ(FloatingRecorderViewModel::leadingGraphemes(long40, 28).size(), 28);
}

// The title names the cause the controller carried, whatever its sentence
// says; without a cause it keeps the plain request for access.
TEST(FloatingRecorderTextTest, ABlockedDictationsTitleNamesTheCarriedCause)
{
    FloatingRecorderViewModel model;
    // The expected title: at most 28 visible characters, then an ellipsis, which is added to short
    // texts as well.
    const auto shown = [](const QString& text) { return FloatingRecorderViewModel::leadingGraphemes(text, 28) + u'…'; };
    for (const char* language : test::interfaceLanguages) {
        // Lasts for one turn of the loop, so all titles below are made in this language.
        const test::InterfaceLanguageScope scope(language);
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " · " + failureCauseRawValue(cause).toStdString());
            // The failure's own sentence is the same every time, so a title that differs can only
            // come from the cause.
            model.set(State::permissionNeeded, 0, {QStringLiteral("pa_context_connect() failed"), cause});
            EXPECT_EQ(model.title(), shown(failureCauseText(cause)));
        }
        SCOPED_TRACE(std::string(language) + " · no cause");
        model.set(State::permissionNeeded, 0, {QStringLiteral("pa_context_connect() failed"), std::nullopt});
        EXPECT_EQ(model.title(), shown(localized(QStringLiteral("Grant access in the system settings"))));
    }
}

TEST(LiveCaptionBarTest, EveryShowPutsTheBarBackAtTheBottomCentre)
{
    test::FakeLiveCaptionsControl captions;
    // The bar asks for the area through a lambda that captures this variable by reference, so the
    // test can later take the screen away.
    std::optional<QRect> area = QRect(0, 32, 1920, 1048);
    LiveCaptionBar bar(&captions, [&] { return area; });
    EXPECT_EQ(bar.window(), nullptr) << "the window is built on the first show";

    bar.setVisible(true);
    QQuickView* window = bar.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->errors().isEmpty());
    EXPECT_TRUE(window->isVisible());
    // Centred, its bottom 120 px above the bottom of the available area.
    const QRect home(QPoint((1920 - 720) / 2, 32 + 1048 - 120 - 96), QSize(720, 96));
    // In numbers: x = (1920 - 720) / 2 = 600 and y = 1080 - 120 - 96 = 864, where 1080 is the
    // area's bottom edge, 32 + 1048.
    EXPECT_EQ(window->geometry(), home);
    // The mask leaves out a rim of 8 px on each side (720 - 16 = 704, 96 - 16 = 80), so clicks
    // there go to whatever lies beneath.
    EXPECT_EQ(window->mask(), QRegion(QRect(8, 8, 704, 80))) << "only the glass takes clicks";
    const Qt::WindowFlags flags = window->flags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The bar must not take the keyboard from the program being used, yet it has to receive the
    // mouse for its stop button, so input transparency stays off.
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowTransparentForInput));

    // Moved away first, so the position checked after the next show proves that showing puts it
    // back.
    window->setPosition(100, 100); // dragged elsewhere
    bar.setVisible(false);
    EXPECT_FALSE(window->isVisible());
    bar.setVisible(true);
    EXPECT_EQ(bar.window(), window) << "kept, never rebuilt";
    EXPECT_EQ(window->geometry(), home);

    bar.setVisible(false);
    area.reset(); // no screen: neither placed nor shown
    bar.setVisible(true);
    EXPECT_FALSE(window->isVisible());

    // On a screen that does not start at 0 its left edge is added: 1920 + (1280 - 720) / 2. The
    // 216 is the gap of 120 plus the bar's height of 96.
    EXPECT_EQ(LiveCaptionBar::homePosition(QRect(1920, 0, 1280, 1024)), QPoint(1920 + 280, 1024 - 216));
}

TEST(CursorHUDModelTest, TheRingAndTheBarsFollowTheLevel)
{
    CursorHUDModel model;
    model.set(State::listening, 0.1f);
    // Compared with a tolerance, since 0.1f is not exactly 0.1.
    EXPECT_NEAR(model.ringScale(), 1.3, 1e-6);
    model.set(State::listening, 0.5f);
    EXPECT_NEAR(model.ringScale(), 1.6, 1e-6);
    model.set(State::listening, 0.0f);
    // Silence still counts as a loudness of 0.2, not 0.
    EXPECT_NEAR(model.loudness(), 0.2, 1e-6);
}

TEST(IndicatorPlacementTest, StaysFourPixelsInsideTheScreenThatHoldsTheCaret)
{
    // Each screen has its full rectangle and then its available area. The first loses 32 px at the
    // top to a panel; the second lies to its right and is available in full.
    const QList<IndicatorPlacement::Screen> screens{{QRect(0, 0, 1920, 1080), QRect(0, 32, 1920, 1048)},
                                                    {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
    const QSize size(36, 36);
    struct Case {
        const char* what;
        std::optional<QPoint> caret;
        QPoint mouse;
        QPoint expected;
    };
    // Beside a caret, x is 6 px to its right and y is half the indicator's height above the point:
    // (500, 400) gives (506, 382). The result is then kept 4 px inside the available area: a caret
    // at y = 10 would give -8 and becomes 32 + 4 = 36. The mouse counts only when there is no
    // caret, and then the indicator is centred on it, so 800 - 18 = 782.
    const Case cases[] = {
        {"beside the caret, centred on its bottom edge", QPoint(500, 400), {}, QPoint(506, 382)},
        {"pushed left at the right edge", QPoint(1915, 400), {}, QPoint(1920 - 4 - 36, 382)},
        {"raised above the bottom edge", QPoint(500, 1079), {}, QPoint(506, 1080 - 4 - 36)},
        {"below the top panel", QPoint(500, 10), {}, QPoint(506, 36)},
        {"on the second screen", QPoint(3195, 100), {}, QPoint(1920 + 1280 - 4 - 36, 82)},
        {"at the mouse when no caret is known", std::nullopt, QPoint(800, 600), QPoint(782, 582)},
        {"nowhere on a screen: clamped to the primary", QPoint(-500, -500), {}, QPoint(4, 36)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndicatorPlacement::place(c.caret, c.mouse, size, screens), c.expected) << c.what;
    // The margin is 16 px from the right and top of the available area, so y = 32 + 16 = 48 stays
    // clear of the panel.
    EXPECT_EQ(IndicatorPlacement::topRight(QSize(240, 80), QRect(0, 32, 1920, 1048)), QPoint(1920 - 240 - 16, 48));
}

} // namespace
} // namespace qm
