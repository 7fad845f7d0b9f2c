// SPDX-License-Identifier: GPL-3.0-or-later
#include "MicrophonePickerModel.h"
#include "base/WorkPool.h"
#include "SettingsViewModule.h"
#include "core/roles/DictationControl.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryKeychain.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace qm {
namespace {

using namespace test;

// A dictation controller that only runs the microphone test.
class FakeMicTest final : public DictationControl {
public:
    // The rest of the interface does nothing and always reports idle, so only the microphone test
    // has any effect here.
    void attach() override {}
    void start() override {}
    State state() override { return State::idle; }
    void toggle() override {}
    void requestAccessibility() override {}
    float testLevel() override { return level; }
    // An empty return means the test started. The call is counted even when it fails, but running
    // turns true only on success.
    QString startMicTest() override
    {
        ++starts;
        running = failure.isEmpty();
        return failure;
    }
    // Each call counts, whether or not a test was running, so a needless stop shows up in the
    // totals. Clearing the level makes the picker read 0 afterwards.
    void stopMicTest() override
    {
        ++stops;
        running = false;
        level = 0;
    }
    float level = 0;
    // Set by a test before the start it should break; it stays in force until cleared.
    QString failure;
    bool running = false;
    int starts = 0;
    int stops = 0;
};

// The order matters: the tests address these as rows 0 and 1, and the first also serves as the
// system default.
const QList<AudioInputDevice> twoMicrophones{{1, u"Built-in Audio"_qs, u"alsa_input.pci-0000_00_1f.3.analog-stereo"_qs},
                                             {2, u"USB Headset"_qs, u"alsa_input.usb-headset.mono-fallback"_qs}};

// The picker refers to these members, so each test declares the fixture first and the picker after
// it. The pool is the last member and goes first, while the settings and the fake still exist.
struct PickerFixture {
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    FakeMicTest dictation;
    WorkPool work;
};

TEST(MicrophonePickerModel, TheMeterFillsAtAThirdAndNeverVanishes)
{
    // The width is the full width times three times the level, held between 2 and the full width.
    // With 200: level 0.1 gives 60, 0.5 would give 300 and is cut to 200, and 0.001 would give 0.6
    // and is raised to 2.
    const struct {
        double level;
        double width;
    } cases[] = {{0.0, 2.0}, {0.1, 60.0}, {1.0 / 3.0, 200.0}, {0.5, 200.0}, {0.001, 2.0}};
    for (const auto& c : cases)
        EXPECT_NEAR(MicrophonePickerModel::barWidth(200.0, c.level), c.width, 1e-9) << c.level;
}

// The notice shows only for a stored uid that matches none of a non-empty
// list; developer mode adds the identifier and the rows' uids.
TEST(MicrophonePickerModel, AnUnknownChoiceAmongListedDevicesShowsTheNotice)
{
    // With an empty listing function, the devices come only from the applyListing call below.
    PickerFixture f;
    MicrophonePickerModel picker(f.work, f.settings, &f.dictation, {});
    EXPECT_TRUE(picker.followsSystemDefault());
    // Without a listing there is no default device to name, so a dash stands in.
    EXPECT_EQ(picker.systemDefaultDetail(), u"—"_qs);

    f.settings.setMicrophoneUID(u"alsa_input.gone"_qs);
    EXPECT_FALSE(picker.showsUnavailableNotice()); // an empty list never shows it
    // The second value is the system default, whose name then becomes the detail text.
    picker.applyListing({twoMicrophones, twoMicrophones.first()});
    EXPECT_TRUE(picker.showsUnavailableNotice());
    // The notice is already showing, but its identifier stays empty until developer mode is on.
    EXPECT_EQ(picker.unavailableIdentifier(), QString());
    EXPECT_EQ(picker.systemDefaultDetail(), u"Built-in Audio"_qs);

    f.settings.setDeveloperMode(true);
    EXPECT_EQ(picker.unavailableIdentifier(), u"alsa_input.gone"_qs);
    MicrophoneDeviceListModel& rows = *picker.devices();
    EXPECT_EQ(rows.data(rows.index(1), MicrophoneDeviceListModel::DetailRole), twoMicrophones[1].uid);

    // Choosing writes the uid to the settings. It matches a listed device, so the notice goes and
    // the selection moves to row 1.
    picker.choose(twoMicrophones[1].uid);
    EXPECT_EQ(f.settings.microphoneUID(), twoMicrophones[1].uid);
    EXPECT_FALSE(picker.showsUnavailableNotice());
    EXPECT_FALSE(rows.data(rows.index(0), MicrophoneDeviceListModel::SelectedRole).toBool());
    EXPECT_TRUE(rows.data(rows.index(1), MicrophoneDeviceListModel::SelectedRole).toBool());
    // An empty uid means following the system default again.
    picker.choose({});
    EXPECT_TRUE(picker.followsSystemDefault());
}

// A test that cannot start says why and offers a start again; leaving stops
// a running test, and two presses leave none running.
TEST(MicrophonePickerModel, TheTestStartsStopsAndSaysWhyItCouldNotStart)
{
    // The fixture sits outside the inner block, so the fake can still be checked once the picker
    // has been destroyed.
    PickerFixture f;
    {
        MicrophonePickerModel picker(f.work, f.settings, &f.dictation, {});
        f.dictation.failure = u"The microphone could not be opened."_qs;
        picker.toggleTest();
        EXPECT_FALSE(picker.testing());
        EXPECT_EQ(picker.testFailure(), f.dictation.failure);

        f.dictation.failure.clear();
        // The failed start left the picker not testing, so this press starts again instead of
        // stopping, and the old message goes.
        picker.toggleTest();
        EXPECT_TRUE(picker.testing());
        EXPECT_TRUE(picker.testFailure().isEmpty());
        f.dictation.level = 0.25f;
        EXPECT_NEAR(picker.testLevel(), 0.25, 1e-6);
        picker.toggleTest();
        EXPECT_FALSE(f.dictation.running);
        EXPECT_EQ(picker.testLevel(), 0.0);

        picker.toggleTest();
        picker.viewHidden();
        EXPECT_FALSE(f.dictation.running);
        EXPECT_FALSE(picker.testing());
        // Left running on purpose, for the picker's destructor to stop.
        picker.toggleTest();
    }
    // The picker going away stops a test still running.
    EXPECT_FALSE(f.dictation.running);
    // Four starts, the failed one and three that worked, against three stops: the second press,
    // the hidden view and the destructor. A stop too many or too few breaks the sum.
    EXPECT_EQ(f.dictation.starts, f.dictation.stops + 1); // the failed start needed no stop
}

// Showing the picker reads the microphones on a worker.
TEST(MicrophonePickerModel, ShowingThePickerListsTheMicrophones)
{
    PickerFixture f;
    MicrophonePickerModel picker(f.work, f.settings, &f.dictation, [] {
        return MicrophonePickerModel::Listing{twoMicrophones, std::nullopt};
    });
    // The call does not wait for the worker, so the rows are awaited with the event loop running.
    picker.viewShown();
    EXPECT_TRUE(QM_PUMP_UNTIL(picker.devices()->rowCount() == 2));
}

// The first parameter is the theme, the second the language.
class MicrophonePickerViewTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // The language is written to the standard defaults, which outlive the test, so English is put
    // back for whichever test runs next. This also runs when an ASSERT ends the test early.
    void TearDown() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
};

TEST_P(MicrophonePickerViewTest, LoadsWithTheNoticeAndARunningTest)
{
    // Set before the picker and the view exist, so both are created in this language.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
    PickerFixture f;
    // Matches neither listed microphone, which is what brings the notice up once the list has
    // arrived.
    f.settings.setMicrophoneUID(u"alsa_input.gone"_qs);
    f.settings.setDeveloperMode(true);
    MicrophonePickerModel picker(f.work, f.settings, &f.dictation,
                                 [] { return MicrophonePickerModel::Listing{twoMicrophones, twoMicrophones.first()}; });
    ViewHarness harness;
    SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    const QSize size(640, 420);
    harness.window().resize(size);
    QQuickItem* item = harness.load(u"MicrophonePicker"_qs, {{u"viewModel"_qs, QVariant::fromValue(&picker)}},
                                    {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    item->setWidth(size.width());
    harness.window().resize(size);
    // The test itself never asks for a listing, so the rows arrive only if loading the view does.
    // The notice needs them too, as an empty list never shows it.
    ASSERT_TRUE(QM_PUMP_UNTIL(picker.devices()->rowCount() == 2));
    // Starting the fake leaves the level alone, so it can be set first. At 0.1 the bar should fill
    // 0.3 of the meter: 120 of a meter 400 wide.
    f.dictation.level = 0.1f;
    picker.toggleTest();
    harness.settle();
    QQuickItem* notice = findNamed(item, u"unavailableNotice"_qs);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    QQuickItem* bar = findNamed(item, u"levelBar"_qs);
    QQuickItem* meter = findNamed(item, u"levelMeter"_qs);
    ASSERT_NE(bar, nullptr);
    // The bar eases to its width over a few frames.
    EXPECT_TRUE(QM_PUMP_UNTIL(std::abs(bar->width() - meter->width() * 0.3) < 1.0)) << bar->width();
    keepPicture(harness.grab(), u"microphone-picker-%1-%2"_qs.arg(theme(), language()));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// The full product, two themes by three languages, makes six runs.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, MicrophonePickerViewTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
