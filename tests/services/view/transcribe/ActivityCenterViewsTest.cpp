// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActivityFixture.h"

#include "core/SettingsSectionRequest.h"
#include "core/settings/SettingsKeys.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "resources/LocalResourceCoordinator.h"
#include "services/view/transcribe/ActivityCenterModel.h"
#include "services/view/transcribe/TranscribeViewModule.h"
#include "support/EventLoop.h"

#include <QDir>

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace qm {
namespace {

using test::ActivityFixture;

// The panel over its fixture, in one state that draws differently.
struct ViewCase {
    // Goes into the failure trace and into the file name of the saved picture, so two cases with
    // one name would overwrite each other's render.
    const char* name;
    // Runs before the model is built, to put the fixture and the coordinator in their starting
    // state. The test calls it without a check, so each case needs a callable here, even one that
    // does nothing.
    std::function<void(ActivityFixture&, LocalResourceCoordinator&)> prepare;
    // Runs once the panel is loaded, for states that must be entered while the model is watching.
    // It may be empty, and the test then skips it.
    std::function<void(ActivityCenterModel&)> afterShown;
    // Items that must be visible in that state.
    std::vector<const char*> visible;
};

// Only memory and pressure are set; the other fields keep their defaults.
LocalResourceEnvironment sixteenGiB(LocalResourcePressure pressure)
{
    LocalResourceEnvironment environment;
    // The ull suffix makes the product 64-bit: 16 * 1'073'741'824 is 17'179'869'184, which a
    // 32-bit int cannot hold.
    environment.physicalMemoryBytes = 16ull * 1'073'741'824;
    environment.pressure = pressure;
    return environment;
}

// Puts two finished recordings in the history, a short name and a long one. Each goes in at the
// front, so the long name ends up ahead of the short one.
void addTodayResults(ActivityFixture& fixture)
{
    for (const char* name : {"Interview.m4a", "A rather long recording name from the morning meeting.wav"}) {
        HistoryItem item;
        item.sourceName = QString::fromUtf8(name);
        // Half an hour before the fixture's clock, so 14:30 on the same day when the clock stands
        // at 15:00. The rows thus fall under today's results whatever the real date is.
        item.createdAt = fixture.now.addSecs(-1800);
        fixture.history->insertAtFront(item);
    }
}

// Each entry is replayed for every theme and language on a fresh fixture, so the functions take
// what they change as arguments.
const std::vector<ViewCase> viewCases = {
    {"quiet", [](ActivityFixture& fixture, LocalResourceCoordinator&) { addTodayResults(fixture); }, {},
     {"emptyState", "todayResults"}},
    {"busy",
     [](ActivityFixture& fixture, LocalResourceCoordinator& coordinator) {
         LocalWorkerDescriptor worker;
         worker.id = LocalWorkerID(QStringLiteral("voice.test"));
         worker.capability = LocalCapability::voice;
         worker.footprint.residentBytes = 1'073'741'824;
         // The coordinator starts at nominal pressure with no worker; the worker and the serious
         // pressure are both in place before the model first reads it.
         coordinator.registerWorker(worker, false);
         coordinator.updateEnvironment(sixteenGiB(LocalResourcePressure::serious));
         // A local handle would be dropped when prepare returns, before the panel is even loaded.
         // The static one holds the job until the next run of this case replaces it.
         static std::shared_ptr<const TranscriptionJob> job;
         job = fixture.transcription.beginJob();
         fixture.transcription.setProgressNote(QStringLiteral("Transcribing… 42%"));
     },
     {}, {"localWorkCard", "transcriptionRunningCard", "transcriptionStopButton"}},
    {"failed",
     [](ActivityFixture& fixture, LocalResourceCoordinator&) {
         // The note is set before the model exists, while the failure flag is raised only in
         // afterShown. The model therefore sees the change to failed happen, with the text already
         // there.
         fixture.transcription.setProgressNote(QStringLiteral("Could not write media file"));
         // The card offers its settings pane once Settings has it.
         setSettingsSectionAvailable(QStringLiteral("transcription"));
         // The results are added so that the failure card and today's list are checked on screen
         // together.
         addTodayResults(fixture);
     },
     // Failing while shown stamps the time on the detail line.
     [](ActivityCenterModel& model) { model.environment().transcription->setLastJobFailed(true); },
     {"transcriptionFailureCard", "recoveryButton", "dismissButton", "failureDetail", "todayResults"}},
    {"deleteConfirmation", [](ActivityFixture&, LocalResourceCoordinator&) {},
     [](ActivityCenterModel& model) { model.requestDeleteTranslations(); }, {"deleteTranslationsConfirmation"}},
    {"deleteRefused",
     [](ActivityFixture& fixture, LocalResourceCoordinator&) {
         // Only sets the answer the fake will give; it is used when afterShown confirms the
         // deletion.
         fixture.translationJobs->deletionOutcome = TranslationJobControl::Deletion::refused;
     },
     [](ActivityCenterModel& model) {
         // The request alone leads to the confirmation, as the case before this one shows.
         // Confirming it then meets the refusal set in prepare, and that brings up the alert.
         model.requestDeleteTranslations();
         model.confirmDeleteTranslations();
     },
     {"deletionErrorAlert"}},
};

// The parameter is a pair of theme and language, read by position: 0 is the theme and 1 the
// language. The order must match the one in Combine below, as both are plain strings and the
// compiler would accept them swapped.
class ActivityCenterViewsTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // The language goes into the standard defaults, which are shared by the whole process, while
    // the theme goes into the harness's own defaults. That is why TearDown has to write English
    // back: tests that run later would otherwise start in Russian or Spanish.
    void SetUp() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), language()); }
    void TearDown() override { UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs); }
};

// For a QQuickItem, isVisible() also takes its parents into account, so an item inside a hidden
// parent counts as hidden. Objects that are not items are asked for their "visible" property, and
// one without it counts as hidden. A null object gives false, which lets callers poll for
// something that is not created yet.
bool isShown(QObject* object)
{
    if (auto* item = qobject_cast<QQuickItem*>(object))
        return item->isVisible();
    return object && object->property("visible").toBool();
}

// Every state of the panel loads without a QML warning in both themes and in
// the three interface languages. With QM_RENDER_DIR set, each is drawn there.
TEST_P(ActivityCenterViewsTest, EveryStateLoadsWithoutAWarning)
{
    // Each case gets its own fixture, coordinator, model and engine, so neither state nor warnings
    // pass from one to the next.
    for (const ViewCase& view : viewCases) {
        SCOPED_TRACE(view.name);
        ActivityFixture fixture;
        const auto coordinator = LocalResourceCoordinator::create(LocalComputeCoordinator::create(),
                                                                  sixteenGiB(LocalResourcePressure::nominal));
        view.prepare(fixture, *coordinator);
        // The service's published state can lag behind its current one. Waiting until both are
        // equal means the model starts from what prepare set, and not from an older state.
        EXPECT_TRUE(QM_PUMP_UNTIL(fixture.transcription.published() == fixture.transcription.state()));
        ActivityCenterEnvironment env = fixture.environment();
        // The fixture leaves resources unset because the coordinator belongs to this test. Only a
        // raw pointer is passed, so the coordinator is declared before the model and outlives it.
        env.resources = coordinator.get();
        ActivityCenterModel model(env);
        // Declared after the model so that it is destroyed first: the panel and its bindings are
        // gone before the model they read.
        test::ViewHarness harness;
        TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
        // Written before the load, so the panel is created in the wanted theme and does not switch
        // to it later.
        harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
        QQuickItem* panel = harness.load(QStringLiteral("ActivityCenter"),
                                         {{QStringLiteral("viewModel"), QVariant::fromValue(&model)},
                                          {QStringLiteral("width"), 820},
                                          {QStringLiteral("height"), 640}},
                                         {QStringLiteral("Quillmarsh.Ui"), QStringLiteral("Quillmarsh.Transcribe")});
        // A failed load leaves nothing to examine, so the test stops here and prints the QML
        // warnings, which tell why.
        ASSERT_NE(panel, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
        if (view.afterShown)
            view.afterShown(model);
        for (const char* name : view.visible) {
            SCOPED_TRACE(name);
            // The lookup is repeated on every pass of the wait, so an item created late is still
            // found. A missing item fails only its own check, and the remaining names are still
            // tried.
            EXPECT_TRUE(QM_PUMP_UNTIL(isShown(test::findNamed<QObject>(panel, QString::fromLatin1(name)))));
        }
        // Lets the panel come to rest before it is drawn and before its warnings are counted.
        harness.settle();
        // An unset variable and an empty one both read as an empty string, and nothing is drawn.
        const QString folder = qEnvironmentVariable("QM_RENDER_DIR");
        if (!folder.isEmpty()) {
            // Creates missing parent folders too, and is content if the folder already exists.
            QDir().mkpath(folder);
            // The busy case in dark Russian becomes activity-busy-dark-ru.png.
            harness.grab().save(QStringLiteral("%1/activity-%2-%3-%4.png")
                                    .arg(folder, QString::fromLatin1(view.name), theme(), language()));
        }
        // Checked last, so it also covers warnings raised by afterShown and while drawing.
        EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
    }
}

// Two themes by three languages give six runs, each going through all the view cases.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ActivityCenterViewsTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

// The shared progress bar fills the fraction of its width, clamped to the
// bar, and shows no fill for nothing, a negative or a missing fraction.
TEST(ActivityProgressBarTest, FillsTheClampedFraction)
{
    test::ViewHarness harness;
    TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
    // Motion is reduced before the bar is loaded, so that the width read after settling is the
    // final one and not a step of an animation.
    harness.defaults().setBoolean(Appearance::reduceMotionKey, true);
    struct Case {
        double fraction;
        // Compared only when a fill is expected; the zeros in the other rows are never read.
        double width;
        bool fill;
    };
    // The bar is 200 wide: 0.25 fills 50, and 1.5 is held at the full 200. Zero, -0.2 and NaN must
    // hide the fill.
    const Case cases[] = {{0.25, 50, true}, {1.5, 200, true}, {0, 0, false}, {-0.2, 0, false}, {std::nan(""), 0, false}};
    QQuickItem* bar = harness.load(QStringLiteral("ActivityProgressBar"), {{QStringLiteral("width"), 200}},
                                   {QStringLiteral("Quillmarsh.Ui"), QStringLiteral("Quillmarsh.Transcribe")});
    ASSERT_NE(bar, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
    // Found once and used for all cases, so the fill has to stay the same item when it is hidden.
    QQuickItem* fill = test::findNamed(bar, QStringLiteral("progressFill"));
    ASSERT_NE(fill, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        // One bar takes all fractions in turn, so the third case also proves that a full bar loses
        // its fill again.
        bar->setProperty("fraction", c.fraction);
        harness.settle();
        EXPECT_EQ(fill->isVisible(), c.fill);
        if (c.fill)
            EXPECT_DOUBLE_EQ(fill->width(), c.width);
    }
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

} // namespace
} // namespace qm
