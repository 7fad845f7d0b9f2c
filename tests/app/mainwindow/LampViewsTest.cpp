// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantHeaderRowModel.h"
#include "LampTestSupport.h"
#include "LocalEngineStatusModel.h"
#include "MainWindowFixture.h"
#include "MainWindowModule.h"
#include "RecordingPillModel.h"

#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QTest>

#include <functional>

namespace qm {
namespace {

using State = DictationControl::State;
using Role = AdaptiveModelRole;

const QStringList moduleImports{u"Quillmarsh.MainWindow"_qs, u"Quillmarsh.Ui"_qs};

using test::keepPicture;

// One row of the state table: type is the QML component to load, and name labels the state in
// failure traces and picture names. A name may repeat between types, as "recording" does, because
// both places give the type as well.
struct ViewCase {
    const char* name;
    const char* type;
    // Puts the window's inputs into the state the view draws.
    std::function<void(test::MainWindowFixture&)> arrange;
};

void preparingDownload(test::MainWindowFixture& fixture)
{
    // One unfinished item, at 0.4 of its download, is enough to put the engine lamp into its
    // preparing state.
    fixture.modelDownloads.setItems({{u"whisper"_qs, u"Whisper Large · 632 MB"_qs, 0.4, {}, {}, {}}});
}

void failedSetup(test::MainWindowFixture& fixture)
{
    fixture.setup->set(AdaptiveSetupControl::Phase::failed, {}, u"No space left for the models."_qs);
}

void recording(test::MainWindowFixture& fixture)
{
    fixture.dictation->set(State::listening, 0.6f);
}

void transcribing(test::MainWindowFixture& fixture)
{
    fixture.dictation->set(State::transcribing);
}

void assistantOffWhileRecording(test::MainWindowFixture& fixture)
{
    // Written to the standard defaults, which outlive the fixture, so the calling test needs a
    // SettingsRestorer for this key.
    UserDefaults::standard().setBoolean(SettingsKeys::assistantEnabled.name(), false);
    recording(fixture);
}

// The language model cannot run on this computer (Linux today).
void assistantOffWithoutLanguageModel(test::MainWindowFixture& fixture)
{
    UserDefaults::standard().setBoolean(SettingsKeys::assistantEnabled.name(), false);
    fixture.withoutLanguageModel();
}

void generating(test::MainWindowFixture& fixture)
{
    // The flag is a plain field, so setting it tells nobody; the signal has to follow the
    // assignment for listeners to read the new value.
    fixture.assistant->generating = true;
    emit fixture.assistant->changed();
}

// Every view of the lamps and pills, in each state that draws differently.
const ViewCase viewCases[] = {
    {"ready", "LocalEngineStatusPill", [](test::MainWindowFixture&) {}},
    {"preparing", "LocalEngineStatusPill", preparingDownload},
    {"failed", "LocalEngineStatusPill", failedSetup},
    {"speech-only", "LocalEngineStatusPill", [](test::MainWindowFixture& f) { f.withoutLanguageModel(); }},
    {"recording", "RecordingPill", recording},
    {"transcribing", "RecordingPill", transcribing},
    {"idle", "AssistantHeaderRow", [](test::MainWindowFixture&) {}},
    {"recording", "AssistantHeaderRow", recording},
    {"generating", "AssistantHeaderRow", generating},
    {"assistant-off", "AssistantHeaderRow", assistantOffWhileRecording},
    {"assistant-cannot-run", "AssistantHeaderRow", assistantOffWithoutLanguageModel},
};

// Matches each component to the property it is given: the two pills take their own small model as
// "model", while other types fall through to the whole window as "viewModel". A new view in the
// table that expects something else needs its own branch here.
QVariantMap propertiesFor(const QString& type, MainWindowModel& window)
{
    if (type == u"LocalEngineStatusPill")
        return {{u"model"_qs, QVariant::fromValue(window.engineStatus())}};
    if (type == u"RecordingPill")
        return {{u"model"_qs, QVariant::fromValue(window.recordingPill())}};
    return {{u"viewModel"_qs, QVariant::fromValue(&window)}};
}

// The parameter is the theme's stored name, "dark" or "light", which goes into the settings and
// into the picture names.
class LampViewsTest : public ::testing::TestWithParam<const char*> {
protected:
    QString theme() const { return QString::fromLatin1(GetParam()); }
};

TEST_P(LampViewsTest, EveryViewLoadsWithoutAWarningInEveryLanguage)
{
    // Eleven states in three languages make 33 loads per theme. Each pass builds everything anew,
    // so no state carries over from one view to the next.
    for (const ViewCase& view : viewCases) {
        for (const char* language : {"en", "ru", "es"}) {
            SCOPED_TRACE(view.type);
            SCOPED_TRACE(view.name);
            SCOPED_TRACE(language);
            // Declared first in the pass and so destroyed last: the keys are removed only after
            // the harness, window and fixture are gone, and the next pass starts from the
            // defaults.
            test::SettingsRestorer restore({SettingsKeys::assistantEnabled.name(), SettingsKeys::uiLanguageRaw.name()});
            // The language is set before the window model and the view exist, so texts made during
            // construction already use it.
            UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromUtf8(language));
            test::MainWindowFixture fixture;
            fixture.inventory->setLines({{Role::speechRecognition, u"Whisper Small"_qs, u"loaded in memory"_qs, {}}});
            MainWindowModel window(fixture.environment());
            // Arranged after the window model is built, so the state has to reach it as a change
            // to its inputs and not as a starting value.
            view.arrange(fixture);
            test::ViewHarness harness;
            MainWindowModule::prepareEngine(harness.engine(), &harness.appearance());
            harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
            QQuickItem* item = harness.load(QString::fromLatin1(view.type), propertiesFor(QString::fromLatin1(view.type), window),
                                            moduleImports);
            ASSERT_NE(item, nullptr) << harness.warnings().join(u"\n"_qs).toStdString();
            // A component can load without an error and still collapse to nothing; a positive
            // implicit width shows that it laid out some content.
            EXPECT_GT(item->implicitWidth(), 0);
            const QImage picture = harness.grab();
            EXPECT_FALSE(picture.isNull());
            // Pictures are kept for English only, one per state and theme, for example
            // lamps-RecordingPill-recording-dark.
            if (QLatin1String(language) == QLatin1String("en"))
                keepPicture(picture, u"lamps-%1-%2-%3"_qs.arg(QLatin1String(view.type), QLatin1String(view.name), theme()));
            EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, LampViewsTest, ::testing::Values("dark", "light"));

// The dot of the engine pill pulses only while the lamp is preparing, and
// never under reduce motion.
TEST(LampViews, TheLampDotBlinksOnlyWhilePreparingAndNeverUnderReduceMotion)
{
    // Pulsing needs both preparing and motion allowed; the second and third rows each take away
    // one of the two conditions.
    const struct {
        const char* name;
        bool preparing;
        bool reduceMotion;
        bool pulsing;
    } cases[] = {
        {"preparing", true, false, true},
        {"ready", false, false, false},
        {"preparing under reduce motion", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::MainWindowFixture fixture;
        MainWindowModel window(fixture.environment());
        if (c.preparing)
            preparingDownload(fixture);
        test::ViewHarness harness;
        MainWindowModule::prepareEngine(harness.engine(), &harness.appearance());
        harness.defaults().setBoolean(u"ui.reduceMotion"_qs, c.reduceMotion);
        QQuickItem* pill = harness.load(u"LocalEngineStatusPill"_qs, propertiesFor(u"LocalEngineStatusPill"_qs, window),
                                        moduleImports);
        ASSERT_NE(pill, nullptr) << harness.warnings().join(u"\n"_qs).toStdString();
        QQuickItem* blink = test::findNamed(pill, u"lampBlink"_qs);
        QQuickItem* dot = test::findNamed(pill, u"lampDot"_qs);
        ASSERT_NE(blink, nullptr);
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(blink->property("pulsing").toBool(), c.pulsing);
        // A pulse moves the dot's opacity; without a running animation nothing can.
        ASSERT_TRUE(QM_PUMP_UNTIL(c.pulsing ? dot->opacity() < 1.0 : !blink->property("running").toBool()));
        // Checked in both directions: a pulsing dot has dimmed below full opacity, and a still one
        // must remain at 1.0.
        EXPECT_EQ(dot->opacity() < 1.0, c.pulsing);
        // The pulse has a floor, so the dot stays visible even at its dimmest.
        EXPECT_GE(dot->opacity(), 0.35);
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Covers the setting changing while the pulse runs. Turning reduce motion on must stop the pulse
// and bring the dot back to full opacity, and turning it off again must not restart the pulse in a
// dot that is already showing.
TEST(LampViews, ReduceMotionTurnedOnStopsThePulseAtFullOpacityUntilTheDotIsShownAnew)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    preparingDownload(fixture);
    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setBoolean(u"ui.reduceMotion"_qs, false);
    QQuickItem* pill = harness.load(u"LocalEngineStatusPill"_qs, propertiesFor(u"LocalEngineStatusPill"_qs, window),
                                    moduleImports);
    ASSERT_NE(pill, nullptr) << harness.warnings().join(u"\n"_qs).toStdString();
    QQuickItem* blink = test::findNamed(pill, u"lampBlink"_qs);
    QQuickItem* dot = test::findNamed(pill, u"lampDot"_qs);
    // Waits until the dot is clearly dimmed, so the later check for 1.0 proves that the opacity
    // was restored and had not simply never moved.
    ASSERT_TRUE(QM_PUMP_UNTIL(dot->opacity() < 0.9));

    harness.defaults().setBoolean(u"ui.reduceMotion"_qs, true);
    ASSERT_TRUE(QM_PUMP_UNTIL(!blink->property("pulsing").toBool()));
    EXPECT_DOUBLE_EQ(dot->opacity(), 1.0);
    harness.defaults().setBoolean(u"ui.reduceMotion"_qs, false);
    ASSERT_TRUE(QM_PUMP_UNTIL(!harness.appearance().reduceMotion()));
    // The appearance already reports motion as allowed; draining the queued work gives a restart
    // the chance to happen before the checks say that none did.
    test::drainMainThread();
    EXPECT_FALSE(blink->property("running").toBool());
    EXPECT_FALSE(blink->property("pulsing").toBool());
    EXPECT_DOUBLE_EQ(dot->opacity(), 1.0);
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Clicks the item's centre through the window, so the press goes through normal hit testing and a
// disabled or covered control does not react. A null item fails the test but returns only from
// this helper, and the caller carries on.
void click(test::ViewHarness& harness, QQuickItem* item)
{
    ASSERT_NE(item, nullptr);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
    test::drainMainThread();
}

TEST(LampViews, TheHeaderRowsControlsReachTheirActions)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    // Dictation is already listening when the row loads, so the recording pill is there to be
    // clicked.
    fixture.dictation->set(State::listening, 0.2f);
    test::ViewHarness harness;
    MainWindowModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* row = harness.load(u"AssistantHeaderRow"_qs, propertiesFor(u"AssistantHeaderRow"_qs, window),
                                   moduleImports);
    ASSERT_NE(row, nullptr) << harness.warnings().join(u"\n"_qs).toStdString();
    harness.settle();

    click(harness, test::findNamed(row, u"engineStatusPill"_qs));
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);
    EXPECT_EQ(window.navigation()->settingsInitialSection(), SettingsSection::models);

    // The pill's chevron opens a menu instead of a pane; its Activity entry leads there.
    click(harness, test::findNamed(row, u"engineStatusMenuButton"_qs));
    // Still settings from the click before: opening the menu has not moved the window.
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);
    auto* menu = test::findNamed<QObject>(row, u"engineStatusMenu"_qs);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QM_PUMP_UNTIL(menu->property("opened").toBool()));
    // Searched from the window and not from the row, since an open menu's items are shown in the
    // window's overlay, outside the row's own item tree.
    QQuickItem* activity = test::findNamed(&harness.window(), u"engineMenuActivity"_qs);
    ASSERT_NE(activity, nullptr);
    EXPECT_TRUE(activity->isVisible());
    // Emits the entry's signal directly, which tests what the entry is wired to without depending
    // on where the menu is placed.
    QMetaObject::invokeMethod(activity, "triggered");
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::activity);

    click(harness, test::findNamed(row, u"recordingPill"_qs));
    EXPECT_EQ(fixture.dictation->calls(), QStringList{u"dictation.toggle"_qs});
    // Transcribing, the pill cannot be pressed.
    fixture.dictation->set(State::transcribing);
    harness.settle();
    click(harness, test::findNamed(row, u"recordingPill"_qs));
    // The count stays at the one toggle from the earlier click, so the press while transcribing
    // added no call.
    EXPECT_EQ(fixture.dictation->calls().size(), 1);

    click(harness, test::findNamed(row, u"headerRowButton"_qs));
    EXPECT_EQ(fixture.assistant->created, QStringList{u"New chat"_qs});

    // Idle dictation leaves nothing between the spacer and the button.
    fixture.dictation->set(State::idle);
    harness.settle();
    EXPECT_FALSE(test::findNamed(row, u"headerRecordingPill"_qs)->isVisible());
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm
