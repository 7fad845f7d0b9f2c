// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActiveTaskListModel.h"
#include "ActiveTasks.h"

#include "core/settings/SettingsKeys.h"
#include "models/ModelDownloadCenter.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/UserDefaults.h"
#include "services/FakeChannelBatchController.h"
#include "services/transcription/TranscriptionJobs.h"
#include "services/transcription/TranscriptionStatus.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranslationJobControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

namespace qm::test {
namespace {

using ::testing::ElementsAre;

// Checks the list of running work in two layers. The first tests hand plain inputs to
// `activeTasks()` and compare the tasks it derives, with their order, texts and fractions. The
// later ones put `ActiveTaskListModel` over live providers, change a provider and watch the rows,
// or cancel a row and look at which provider was reached. Some provider changes arrive through the
// main thread's queue, so those tests drain it before they look.
QStringList idsOf(const QList<ActiveTask>& tasks)
{
    QStringList ids;
    for (const ActiveTask& task : tasks)
        ids << task.id;
    return ids;
}

// Has no fraction unless a test sets one afterwards, and carries both a model name and a plain
// kind, so that the tests can tell which of the two became the title.
ActiveTaskInputs::Download download(const QString& id, const QString& note = {})
{
    return {id, u"Whisper large v3 turbo"_qs, u"Speech recognition"_qs, std::nullopt, note, true};
}

TEST(ActiveTasksTest, OrdersTheWorkAndFillsEachTasksFields)
{
    ActiveTaskInputs inputs;
    inputs.showModelNames = true;
    inputs.downloads = {download(u"whisper"_qs, u"1.2 of 3 GB"_qs), download(u"voice"_qs)};
    inputs.downloads[1].fraction = 0.42;
    inputs.transcription = {true, false, u"Interview.m4a"_qs, u"Transcribing…"_qs};
    // The fraction is units done over units in total: 3 of 12 gives the 0.25 expected below.
    inputs.translation = {true, 12, 3, u"Chapter 2"_qs, u"Translating chapter 2"_qs};
    inputs.batch = {true, u"Lectures"_qs, 10, 3, QString()};

    const QList<ActiveTask> tasks = activeTasks(inputs);
    // The order is fixed by kind: downloads in the order given, then transcription, translation
    // and the batch. Download ids get the prefix `dl-`, which keeps them apart from the fixed ids
    // of the others.
    ASSERT_THAT(idsOf(tasks), ElementsAre(u"dl-whisper"_qs, u"dl-voice"_qs, u"tr"_qs, u"tl"_qs, u"batch"_qs));
    EXPECT_EQ(tasks[0], (ActiveTask{u"dl-whisper"_qs, u"MODEL"_qs, u"Whisper large v3 turbo"_qs, u"1.2 of 3 GB"_qs,
                                    std::nullopt, true}));
    EXPECT_EQ(tasks[1].subtitle, u"downloading"_qs); // an empty note
    EXPECT_EQ(tasks[1].fraction, 0.42);
    EXPECT_EQ(tasks[2], (ActiveTask{u"tr"_qs, u"TEXT"_qs, u"Interview.m4a"_qs, u"Transcribing…"_qs, std::nullopt, true}));
    EXPECT_EQ(tasks[3], (ActiveTask{u"tl"_qs, u"TRANSLATE"_qs, u"Translation — Chapter 2"_qs,
                                    u"Translating chapter 2"_qs, 0.25, true}));
    // The batch's numbers are joined as they are, so an empty title leaves the separator last.
    EXPECT_EQ(tasks[4], (ActiveTask{u"batch"_qs, u"BATCH"_qs, u"Batch · Lectures"_qs, u"3 / 10 · "_qs, 0.3, true}));

    EXPECT_TRUE(activeTasks(ActiveTaskInputs{}).isEmpty());
}

TEST(ActiveTasksTest, HidesTechnicalDetailWhileModelNamesAreOff)
{
    ActiveTaskInputs inputs;
    // With the switch off, the kind replaces the model's name and the whole note gives way to a
    // general sentence, since notes can contain a model or file name.
    inputs.showModelNames = false;
    inputs.downloads = {download(u"whisper"_qs, u"1.2 of 3 GB"_qs)};
    inputs.transcription = {true, false, QString(), u"Transcribing with whisper-large-v3-turbo.bin"_qs};
    inputs.translation = {true, 0, 0, QString(), u"Translating with gemma-3-4b"_qs};

    QList<ActiveTask> tasks = activeTasks(inputs);
    ASSERT_THAT(idsOf(tasks), ElementsAre(u"dl-whisper"_qs, u"tr"_qs, u"tl"_qs));
    EXPECT_EQ(tasks[0].title, u"Speech recognition"_qs);
    EXPECT_EQ(tasks[0].subtitle, u"Downloading and verifying local files"_qs);
    EXPECT_EQ(tasks[1].title, u"Transcription"_qs); // no source name
    EXPECT_EQ(tasks[1].subtitle, u"Processing locally…"_qs);
    EXPECT_EQ(tasks[2].title, u"Translation"_qs);
    EXPECT_EQ(tasks[2].subtitle, u"Translating…"_qs);
    // With a total of 0 there is no fraction at all, which avoids dividing zero by zero and
    // showing a false 0%.
    EXPECT_EQ(tasks[2].fraction, std::nullopt); // no units counted

    // The inputs are otherwise unchanged, so the notes return through this switch alone.
    inputs.showModelNames = true;
    tasks = activeTasks(inputs);
    EXPECT_EQ(tasks[1].subtitle, u"Transcribing with whisper-large-v3-turbo.bin"_qs);
    EXPECT_EQ(tasks[2].subtitle, u"Translating with gemma-3-4b"_qs);
}

TEST(ActiveTasksTest, TheChatsOwnVoiceInputIsNoTaskUnlessALinkDownloads)
{
    // The task is hidden only when three things hold together: voice input is being transcribed,
    // the source has its name and no link downloads. The first case meets all three, and each of
    // the others breaks exactly one, so each condition is proved on its own.
    const struct {
        const char* name;
        bool voiceTranscribing;
        QString source;
        bool remote;
        bool shown;
    } cases[] = {
        {"voice input being transcribed", true, u"Assistant voice input"_qs, false, false},
        {"voice input while a link downloads", true, u"Assistant voice input"_qs, true, true},
        {"another source while the voice input works", true, u"Talk.m4a"_qs, false, true},
        {"the voice source name while the voice is idle", false, u"Assistant voice input"_qs, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActiveTaskInputs inputs;
        inputs.voiceTranscribing = c.voiceTranscribing;
        inputs.transcription = {true, c.remote, c.source, QString()};
        EXPECT_EQ(activeTasks(inputs).size(), c.shown ? 1 : 0);
    }
}

TEST(ActiveTasksTest, PercentagesAreCutTowardZero)
{
    // 0.999 is 99.9 percent and shows as 99%, so 100% does not appear before the work is complete.
    // Values above 1 are not limited, and those that are not finite give an empty text.
    const struct {
        double fraction;
        QString text;
    } cases[] = {{0.999, u"99%"_qs}, {0.42, u"42%"_qs}, {0, u"0%"_qs}, {1, u"100%"_qs}, {1.5, u"150%"_qs},
                 {std::numeric_limits<double>::quiet_NaN(), QString()},
                 {std::numeric_limits<double>::infinity(), QString()}};
    for (const auto& c : cases)
        EXPECT_EQ(percentText(c.fraction), c.text) << c.fraction;
}

// The application's own controllers where they are cheap to make, fakes for the rest.
struct Providers {
    InMemoryUserDefaults defaults;
    ModelDownloadCenter downloads;
    TranscriptionStatus status{TranscriptionState{}};
    // Built from `status`, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    TranscriptionJobs jobs{status};
    std::shared_ptr<FakeTranslationJobControl> translation = std::make_shared<FakeTranslationJobControl>();
    FakeChannelBatchController batch;
    QStringList downloadCancels;

    // Starts one of each kind of work. The first download's callback captures `this`, so the
    // object must stay where it was built. The drain at the end delivers whatever was posted here,
    // so a test's signal spies do not count it later.
    Providers()
    {
        SettingsKeys::showModelNames.write(defaults, true);
        downloads.start({u"whisper"_qs, u"Whisper"_qs, 0.5, u"half"_qs, QString(),
                         [this] { downloadCancels << u"whisper"_qs; }});
        // Has no cancel callback and an id that already begins with `dl-`. The model adds its
        // prefix regardless, which gives `dl-dl-voice`.
        downloads.start({u"dl-voice"_qs, u"Voice"_qs, std::nullopt, QString(), QString(), {}});
        status.change([](TranscriptionState& state) {
            state.isBusy = true;
            state.lastSourceName = u"Talk.m4a"_qs;
        });
        translation->published.isRunning = true;
        translation->unitsTotal = 4;
        translation->unitsDone = 1;
        batch.running = true;
        batch.channel = u"Lectures"_qs;
        batch.total = 2;
        drainMainThread();
    }

    // Hands out pointers to its own members, so this object must outlive every model made from
    // them; the tests declare it first for that reason. Two calls describe the same providers, so
    // two models see the same work.
    ActiveTaskProviders roles()
    {
        ActiveTaskProviders providers;
        providers.downloads = &downloads;
        providers.transcription = &status;
        providers.transcriptionJobs = &jobs;
        providers.translationJobs = translation;
        providers.channelBatch = &batch;
        providers.defaults = &defaults;
        return providers;
    }
};

TEST(ActiveTaskListModelTest, TheCardsShowEveryTaskAndTheStripLeavesModelDownloadsOut)
{
    Providers providers;
    ActiveTaskListModel cards(providers.roles(), ActiveTaskListModel::Scope::everyTask);
    ActiveTaskListModel strip(providers.roles(), ActiveTaskListModel::Scope::withoutModelDownloads);
    EXPECT_THAT(idsOf(cards.tasks()), ElementsAre(u"dl-whisper"_qs, u"dl-dl-voice"_qs, u"tr"_qs, u"tl"_qs, u"batch"_qs));
    // Both downloads are running, yet neither is listed: the scope filters by kind of work, not by
    // state.
    EXPECT_THAT(idsOf(strip.tasks()), ElementsAre(u"tr"_qs, u"tl"_qs, u"batch"_qs));
    const QModelIndex first = cards.index(0);
    EXPECT_EQ(first.data(ActiveTaskListModel::PercentRole).toString(), u"50%"_qs);
    EXPECT_TRUE(first.data(ActiveTaskListModel::CancellableRole).toBool());
    EXPECT_EQ(first.data(ActiveTaskListModel::CancelHelpRole).toString(), u"Stop “Whisper”"_qs);
    EXPECT_FALSE(cards.index(1).data(ActiveTaskListModel::CancellableRole).toBool()); // no cancel of its own
    EXPECT_FALSE(cards.index(1).data(ActiveTaskListModel::HasFractionRole).toBool());

    // The list follows its providers: a batch that ends leaves, a setting changes texts in place.
    QSignalSpy resets(&strip, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&strip, &QAbstractItemModel::dataChanged);
    // The set of ids changes, so the model resets, once.
    providers.batch.update([](FakeChannelBatchController& batch) { batch.running = false; });
    EXPECT_THAT(idsOf(strip.tasks()), ElementsAre(u"tr"_qs, u"tl"_qs));
    EXPECT_EQ(resets.count(), 1);
    // The ids stay the same and only texts differ, so the rows are updated in place and the reset
    // count remains 1. A view therefore keeps its items when the setting changes.
    SettingsKeys::showModelNames.write(providers.defaults, false);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(strip.index(0).data(ActiveTaskListModel::TitleRole).toString(), u"Talk.m4a"_qs);
}

TEST(ActiveTaskListModelTest, EachStopReachesItsOwnProvider)
{
    Providers providers;
    ActiveTaskListModel cards(providers.roles(), ActiveTaskListModel::Scope::everyTask);
    cards.cancel(u"dl-whisper"_qs);
    cards.cancel(u"dl-dl-voice"_qs); // shown without a stop: nothing to run
    cards.cancel(u"tl"_qs);
    cards.cancel(u"batch"_qs);
    // An id that no task has is ignored; the exact lists compared below would show a stop that
    // went to a wrong provider or was sent twice.
    cards.cancel(u"nothing"_qs);
    EXPECT_EQ(providers.downloadCancels, QStringList{u"whisper"_qs});
    EXPECT_EQ(providers.translation->calls(), QStringList{u"translationJobs.stop"_qs});
    EXPECT_EQ(providers.batch.calls, QStringList{u"stop"_qs});

    // A local transcription is cancelled through its jobs.
    const auto job = providers.jobs.begin();
    cards.cancel(u"tr"_qs);
    // Cancelling marks the job but does not end it. Whoever began the job still has to call
    // `end()`, as the test does next.
    EXPECT_TRUE(job->isCancelled());
    providers.jobs.end(job);
}

TEST(ActiveTaskListModelTest, StoppingALinkDownloadEndsItsChildAndSaysCancelling)
{
    Providers providers;
    // This flag makes the transcription a link download, for which the stop must also reach the
    // run registered below.
    providers.status.change([](TranscriptionState& state) { state.isRemoteDownloading = true; });
    drainMainThread();
    ActiveTaskListModel cards(providers.roles(), ActiveTaskListModel::Scope::everyTask);
    const auto link = providers.jobs.begin(TranscriptionJob::Kind::link);
    // Copies of a `std::stop_source` share one state, so a stop requested through the registered
    // one is visible in `run`.
    std::stop_source run;
    const quint64 key = providers.jobs.addRemoteRun(run);
    cards.cancel(u"tr"_qs);
    EXPECT_TRUE(link->isCancelled());
    EXPECT_TRUE(run.stop_requested());
    // The note is set by way of the main thread's queue and can be read only after the drain.
    drainMainThread();
    EXPECT_EQ(providers.status.progressNote(), u"Cancelling…"_qs);
    providers.jobs.removeRemoteRun(key);
    providers.jobs.end(link);

    // With the download's child already gone the note still says so.
    providers.status.setProgressNote(QString());
    // The job and its run have been removed, but the status still says busy and downloading, so
    // the card is there to be cancelled.
    cards.cancel(u"tr"_qs);
    drainMainThread();
    EXPECT_EQ(providers.status.progressNote(), u"Cancelling…"_qs);
}

TEST(ActiveTaskListModelTest, ARefusedStopKeepsTheCardAndShowsTheProvidersWords)
{
    Providers providers;
    ActiveTaskListModel cards(providers.roles(), ActiveTaskListModel::Scope::everyTask);
    // The job still runs and reports why it goes on.
    providers.translation->published.note = u"The last chapter is being written and cannot be stopped."_qs;
    // This fake's job goes on running after the stop, and that, together with its note, is what
    // the model takes as a refusal.
    cards.cancel(u"tl"_qs);
    EXPECT_THAT(idsOf(cards.tasks()), ::testing::Contains(u"tl"_qs));
    EXPECT_EQ(cards.refusal(u"tl"_qs), u"The last chapter is being written and cannot be stopped."_qs);
    // The row is looked up by id because its number depends on how many downloads are listed
    // before it.
    const int row = int(idsOf(cards.tasks()).indexOf(u"tl"_qs));
    EXPECT_EQ(cards.index(row).data(ActiveTaskListModel::RefusalRole).toString(), cards.refusal(u"tl"_qs));

    // A stop taken says "Stopping…" and shows no refusal; the task leaves when its job ends.
    providers.batch.noteText = u"Stopping…"_qs;
    cards.cancel(u"batch"_qs);
    EXPECT_EQ(cards.refusal(u"batch"_qs), QString());
    // Ends the job. The remembered refusal goes with the card, so a later translation under the
    // same id does not begin with old words.
    providers.translation->set(false, false);
    EXPECT_EQ(cards.refusal(u"tl"_qs), QString());
    EXPECT_FALSE(idsOf(cards.tasks()).contains(u"tl"_qs));
}

} // namespace
} // namespace qm::test
