// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActivityFixture.h"

#include "core/Localization.h"
#include "core/MenuBarNotifications.h"
#include "core/SettingsSectionRequest.h"
#include "core/settings/SettingsKeys.h"
#include "resources/LocalResourceCoordinator.h"
#include "services/view/transcribe/ActivityCenterModel.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeHelpWindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::ActivityFixture;
using Deletion = TranslationJobControl::Deletion;

// The creation time is the caller's choice because it decides whether the item counts as one of
// today's results.
HistoryItem itemCreatedAt(const QString& name, const QDateTime& createdAt)
{
    HistoryItem item;
    item.sourceName = name;
    item.createdAt = createdAt;
    item.text = QStringLiteral("Some words.");
    return item;
}

class ActivityCenterModelTest : public ::testing::Test {
protected:
    // Declared before the model, which is built from its environment, so the fixture is
    // constructed first and destroyed last.
    ActivityFixture fixture;
    ActivityCenterModel model{fixture.environment()};

    // The note is set before the flag, so the failure already has its text when it shows. The
    // model follows through the event loop, hence the pump. If a failure is already showing, the
    // wait ends at once and says nothing about whether the new note has arrived. A failed ASSERT
    // here leaves this helper but not the calling test.
    void failWith(const QString& text)
    {
        fixture.transcription.setProgressNote(text);
        fixture.transcription.setLastJobFailed(true);
        ASSERT_TRUE(QM_PUMP_UNTIL(model.showsTranscriptionFailure()));
    }
};

// A failure seen while the panel is shown gets its recovery, its time and
// an action that opens the right settings; Dismiss takes the flag down and
// keeps the failure text.
TEST_F(ActivityCenterModelTest, AFailureSeenWhileShownOffersItsRecoveryAndTime)
{
    struct Case {
        const char* failure;
        const char* title;
        const char* action;
        const char* symbol;
        const char* section;
    };
    // The first failure is recognised by its mention of memory and sent to the models section; the
    // second has no more specific cause to go by and gets the general transcription advice.
    const Case cases[] = {
        {"Model load failed: out of memory", "This computer needs more free resources", "Open Models & Quality", "cpu",
         "models"},
        {"Transcription failed.", "Transcription was interrupted", "Open Transcription Settings", "waveform",
         "transcription"},
    };
    // Settings has only the models pane: the action shows only where it leads there.
    setSettingsSectionAvailable(u"models"_qs);
    // The panel must be shown before the failure happens, because a failure that it did not see
    // arrive gets no time.
    model.setShown(true);
    TranscriptionCardModel& card = *model.transcription();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        failWith(QString::fromUtf8(c.failure));
        EXPECT_FALSE(model.showsEmptyState());
        EXPECT_EQ(card.failureTitle(), QString::fromUtf8(c.title));
        // True for the first case and false for the second, whose section is not available. The
        // title and the symbol are expected in both cases, so they do not depend on the action
        // being shown.
        EXPECT_EQ(card.recoveryShown(), QString::fromUtf8(c.section) == u"models");
        EXPECT_EQ(card.recoveryTitle(), QString::fromUtf8(c.action));
        EXPECT_EQ(card.recoverySymbol(), QString::fromUtf8(c.symbol));
        // The time is the fixture's settable clock, so it can be compared exactly.
        EXPECT_EQ(model.transcriptionFailureObservedAt(), fixture.now);
        EXPECT_FALSE(card.detailTime().isEmpty());

        // recover() sends its request even in the case where the action is not shown. A new spy
        // for each case keeps the expected count at one.
        QSignalSpy requests(&fixture.navigation, &MenuBarNotifications::ostrelSettingsSection);
        card.recover();
        // An ASSERT, because the next line reads the first recorded signal and there has to be
        // one.
        ASSERT_EQ(requests.count(), 1);
        EXPECT_EQ(requests.at(0).at(0).toMap().value(QStringLiteral("section")).toString(),
                  QString::fromUtf8(c.section));

        card.dismissFailure();
        ASSERT_TRUE(QM_PUMP_UNTIL(!model.showsTranscriptionFailure()));
        EXPECT_TRUE(model.showsEmptyState());
        EXPECT_EQ(model.transcriptionFailureObservedAt(), std::nullopt);
        EXPECT_TRUE(card.detailTime().isEmpty());
        EXPECT_EQ(fixture.transcription.progressNote(), QString::fromUtf8(c.failure));
        // Moves the clock on by a minute, so a time left over from the first failure would not
        // match in the second round.
        fixture.now = fixture.now.addSecs(60);
    }
}

// Every known cause of a failed job is Activity's reason, in each interface
// language, as the pane says it: never a category's advice about the local
// transcription. The cause is the one the run kept with its note.
TEST_F(ActivityCenterModelTest, AFailureOfAKnownCauseGivesTheCausesSentenceAsTheReason)
{
    model.setShown(true);
    TranscriptionCardModel& card = *model.transcription();
    for (const char* language : test::interfaceLanguages) {
        // Lives for the whole pass, so the card's text and the expected sentence are made in the
        // same language.
        const test::InterfaceLanguageScope scope(language);
        for (const test::FailureCauseCase& cause : test::failureCauseCases()) {
            // Each cause is tried as the bare sentence and inside the localized "Failed: %@"
            // frame, where the placeholder is replaced by hand. Both must give the same reason,
            // without the frame.
            for (const QString& note : {cause.written(true), localized(u"Failed: %@"_qs).replace(u"%@"_qs, cause.written(true))}) {
                SCOPED_TRACE(std::string(language) + " · " + cause.name + " · " + note.toStdString());
                // The note and its cause are set in one change, so the model can't see the one
                // without the other.
                fixture.transcription.status().change([&](TranscriptionState& s) { s.setFailure(note, cause.cause); });
                ASSERT_TRUE(QM_PUMP_UNTIL(model.showsTranscriptionFailure()));
                EXPECT_EQ(card.failureReason(), cause.sentence());
                // The failure must be gone before the next round; otherwise that round's first
                // wait would succeed on the old failure.
                card.dismissFailure();
                ASSERT_TRUE(QM_PUMP_UNTIL(!model.showsTranscriptionFailure()));
            }
        }
    }
}

// The cause the run carried is the reason, whatever the note's words; a later
// note of other words is no longer that failure.
TEST_F(ActivityCenterModelTest, ACarriedCauseIsTheReasonWhileTheNoteIsStillTheFailures)
{
    model.setShown(true);
    TranscriptionCardModel& card = *model.transcription();
    // These words match no known cause, so the right reason can come only from the cause that was
    // carried along.
    const QString words = u"Failed: the engine's own words"_qs;
    for (const char* language : test::interfaceLanguages) {
        const test::InterfaceLanguageScope scope(language);
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " · " + failureCauseKey(cause).toStdString());
            fixture.transcription.status().change([&](TranscriptionState& s) { s.setFailure(words, cause); });
            ASSERT_TRUE(QM_PUMP_UNTIL(model.showsTranscriptionFailure()));
            EXPECT_EQ(card.failureReason(), localized(failureCauseKey(cause)));
            // One added full stop is enough to make it a different note. failWith() does not wait
            // here, because the failure is already showing, so the next line waits for the new
            // note to arrive.
            failWith(words + u"."_qs);
            ASSERT_TRUE(QM_PUMP_UNTIL(fixture.transcription.status().progressNote() == words + u"."_qs));
            // Checks just that the old cause is dropped. Which reason takes its place is left
            // open.
            EXPECT_NE(card.failureReason(), localized(failureCauseKey(cause)));
            card.dismissFailure();
            ASSERT_TRUE(QM_PUMP_UNTIL(!model.showsTranscriptionFailure()));
        }
    }
}

// A failure already flagged when the panel appears is not one it saw happen:
// the card shows, without a time.
TEST_F(ActivityCenterModelTest, AFailureFlaggedBeforeThePanelAppearsHasNoTime)
{
    // The flag has to be up before the panel is shown, so the test waits for it first. Shown too
    // early, the panel would see the failure happen and give it a time.
    fixture.transcription.setLastJobFailed(true);
    ASSERT_TRUE(QM_PUMP_UNTIL(fixture.transcription.lastJobFailed()));
    model.setShown(true);
    EXPECT_TRUE(model.showsTranscriptionFailure());
    EXPECT_EQ(model.transcriptionFailureObservedAt(), std::nullopt);
    EXPECT_FALSE(model.transcription()->detailShown());
}

TEST(ActivityCenterDiagnosticsTest, WhatWentWrongOpensTheReportWhereTheBuildHasIt)
{
    ActivityFixture fixture;
    ActivityCenterEnvironment env = fixture.environment();
    // Built before a help window is put into the environment, so this model has none. The call to
    // showDiagnostics() below must then do nothing.
    ActivityCenterModel without(env);
    EXPECT_FALSE(without.canShowDiagnostics());
    without.showDiagnostics();

    auto help = std::make_shared<test::FakeHelpWindowControl>();
    env.helpWindow = help;
    ActivityCenterModel with(env);
    EXPECT_TRUE(with.canShowDiagnostics());
    with.showDiagnostics();
    // The request carries "activity" to say where it came from, and it is made exactly once.
    EXPECT_EQ(help->calls(), QStringList{QStringLiteral("helpWindow.openDiagnostics activity")});
}

// The running card: the fallback title, Stop until a cancel was asked for,
// and the note, masked while model names are hidden.
TEST_F(ActivityCenterModelTest, TheRunningCardStopsOnceAndMasksTechnicalNotes)
{
    model.setShown(true);
    // The handle returned here is needed at the end to close the same job.
    const auto job = fixture.transcription.beginJob();
    ASSERT_TRUE(QM_PUMP_UNTIL(model.showsTranscriptionRunning()));
    TranscriptionCardModel& card = *model.transcription();
    // The job was begun without naming a source, so the card falls back to the general word.
    EXPECT_EQ(card.title(), QStringLiteral("Transcription"));
    EXPECT_EQ(card.statusWord(), QStringLiteral("running"));
    EXPECT_TRUE(card.canStop());

    fixture.transcription.setProgressNote(QStringLiteral("Loading whisper-large-v3-turbo"));
    ASSERT_TRUE(QM_PUMP_UNTIL(!fixture.transcription.progressNote().isEmpty()));
    EXPECT_EQ(card.note(), QStringLiteral("Processing locally…"));
    fixture.defaults.setBoolean(SettingsKeys::showModelNames.name(), true);
    // The note is worked out on each call, so the setting takes effect without pumping events.
    EXPECT_EQ(card.note(), QStringLiteral("Loading whisper-large-v3-turbo"));

    card.stop();
    ASSERT_TRUE(QM_PUMP_UNTIL(fixture.transcription.cancelRequested()));
    EXPECT_FALSE(card.canStop());
    // Asking for a cancel does not end the job: the card stays until endJob(). Meanwhile
    // "Cancelling…" takes the place of the progress note, which is still set, even though model
    // names are now shown.
    EXPECT_TRUE(model.showsTranscriptionRunning());
    EXPECT_EQ(card.note(), QStringLiteral("Cancelling…"));
    fixture.transcription.endJob(job);
}

// Today's rows open the library at their item and delete it at once, with an
// undo label naming it.
TEST_F(ActivityCenterModelTest, ATodayRowOpensAndDeletesItsResult)
{
    // One hour before the fixture's clock counts as today, while the item a full day earlier does
    // not. The history therefore holds two items but the list shows one.
    const HistoryItem interview = itemCreatedAt(QStringLiteral("Interview.m4a"), fixture.now.addSecs(-3600));
    fixture.history->insertAtFront(itemCreatedAt(QStringLiteral("Old.m4a"), fixture.now.addDays(-1)));
    fixture.history->insertAtFront(interview);
    ASSERT_TRUE(QM_PUMP_UNTIL(model.todayResults()->rowCount() == 1));
    EXPECT_TRUE(model.showsTodayResults());
    EXPECT_TRUE(model.showsEmptyState()); // today's results are not activity
    const QModelIndex row = model.todayResults()->index(0);
    EXPECT_EQ(row.data(TodayResultsModel::MenuLabelRole).toString(), QStringLiteral("Result actions: Interview.m4a"));
    const QString id = row.data(TodayResultsModel::IdRole).toString();

    QSignalSpy opens(&fixture.navigation, &MenuBarNotifications::ostrelOpenHistory);
    model.openResult(id);
    ASSERT_EQ(opens.count(), 1);
    // Compared as ids and not as text, so a difference in how the id is written, such as braces,
    // does not matter.
    EXPECT_EQ(QUuid(opens.at(0).at(0).toMap().value(QStringLiteral("id")).toString()), interview.id);

    model.deleteResult(id);
    // Waits for both: the row can be gone while the history is still removing, and the undo label
    // and the count are checked once the removal is complete.
    ASSERT_TRUE(QM_PUMP_UNTIL(model.todayResults()->rowCount() == 0 && !fixture.history->isRemoving()));
    EXPECT_FALSE(model.showsTodayResults());
    EXPECT_EQ(fixture.history->pendingUndoLabel(), QStringLiteral("Deleted “Interview.m4a”"));
    // The item from the day before is left, so the deletion took just the one that was asked for.
    EXPECT_EQ(fixture.history->itemCount(), 1);
}

// "Move to Trash" asks the controller once; a failure shows the fixed
// message, and a refusal (a job or another deletion running) says so rather
// than nothing. Cancel asks nothing.
TEST_F(ActivityCenterModelTest, DeletingTranslatedResultsReportsFailuresAndRefusals)
{
    struct Case {
        Deletion outcome;
        QString alert;
    };
    const Case cases[] = {
        {Deletion::deleted, QString()},
        {Deletion::failed, QStringLiteral("Some translated results could not be deleted. Check the files and the "
                                          "Trash before trying again.")},
        {Deletion::refused, QStringLiteral("The translated results were not deleted because a translation or another "
                                           "deletion is still running. Try again when it has finished.")},
    };
    model.setShown(true);
    auto& results = *fixture.translationJobs;

    // Asking opens the question and deletes nothing. The deletion count must still be 0 after
    // Cancel.
    model.requestDeleteTranslations();
    EXPECT_TRUE(model.showDeleteTranslations());
    model.cancelDeleteTranslations();
    EXPECT_FALSE(model.showDeleteTranslations());
    EXPECT_EQ(results.deletions, 0);

    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        results.deletionOutcome = c.outcome;
        // The fake's counter runs on across the cases, so each round compares with the value from
        // just before it.
        const int before = results.deletions;
        model.requestDeleteTranslations();
        model.confirmDeleteTranslations();
        // Confirming closes the question whatever the outcome. The result is there without pumping
        // events, as the fake answers at once.
        EXPECT_FALSE(model.showDeleteTranslations());
        EXPECT_EQ(results.deletions, before + 1);
        EXPECT_EQ(model.resultDeletionError(), c.alert);
        // In the first case there is no alert to dismiss, and the call must cope with that too.
        model.dismissDeletionError();
        EXPECT_TRUE(model.resultDeletionError().isEmpty());
    }
}

// Each controller's change reaches the panel's sections as it happens.
TEST_F(ActivityCenterModelTest, ControllerChangesReachTheSections)
{
    model.setShown(true);
    QSignalSpy changes(&model, &ActivityCenterModel::changed);
    EXPECT_TRUE(model.showsEmptyState());

    // A batch that has finished with done rows only keeps its card.
    fixture.channelBatch.update([](test::FakeChannelBatchController& batch) {
        BatchQueueItem done;
        done.title = QStringLiteral("Episode 1");
        done.state.kind = BatchItemState::Kind::done;
        batch.items = {done};
    });
    // No pumping is needed here or in the steps below: the fakes announce their changes directly
    // and the model has followed by the time they return. This differs from the transcription
    // tests above.
    EXPECT_TRUE(model.showsChannelBatch());
    EXPECT_TRUE(model.hasActivity());
    EXPECT_FALSE(model.showsEmptyState());
    fixture.channelBatch.update([](test::FakeChannelBatchController& batch) { batch.items.clear(); });
    EXPECT_TRUE(model.showsEmptyState());

    fixture.translationJobs->setSummary(QStringLiteral("3 files translated"));
    EXPECT_TRUE(model.showsTranslationSummary());
    // The summary is still stored, but a running translation takes its place. It would come back
    // after the run, so it is cleared below before the next section is tried.
    fixture.translationJobs->set(true, false);
    EXPECT_TRUE(model.showsTranslationRunning());
    EXPECT_FALSE(model.showsTranslationSummary());
    fixture.translationJobs->set(false, false);
    fixture.translationJobs->setSummary(QString());

    fixture.listening->listening = true;
    emit fixture.listening->changed();
    EXPECT_TRUE(model.showsListen());
    fixture.listening->listening = false;
    emit fixture.listening->changed();

    fixture.modelDownloads.append({QStringLiteral("whisper"), QStringLiteral("Whisper"), 0.5, QString(), QString(), {}});
    EXPECT_TRUE(model.showsModelDownloads());
    fixture.modelDownloads.removeAll(QStringLiteral("whisper"));
    // Empty again at the end, which also proves that the translation and listening sections went
    // away.
    EXPECT_TRUE(model.showsEmptyState());
    // Ten changes are made above. Asking for at least eight leaves room for a change that brings
    // no signal of its own, but not for a controller that goes unheard.
    EXPECT_GE(changes.count(), 8);
}

// The worker claims 1 GiB, a sixteenth of the memory in the environment below, so it fits easily
// and the pressure is what holds it back.
LocalWorkerDescriptor speechWorker()
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(QStringLiteral("speech.test"));
    descriptor.capability = LocalCapability::speech;
    descriptor.footprint.residentBytes = 1'073'741'824;
    return descriptor;
}

LocalResourceEnvironment sixteenGiB(LocalResourcePressure pressure)
{
    LocalResourceEnvironment environment;
    // The ull suffix makes this a 64-bit product. 16 GiB is 17'179'869'184 bytes, which a 32-bit
    // int can't hold.
    environment.physicalMemoryBytes = 16ull * 1'073'741'824;
    environment.pressure = pressure;
    return environment;
}

// While shown, the panel follows the coordinator's newest snapshot: a
// capability held back by pressure brings the card, and it goes when the
// pressure eases. Hidden, the panel drops the card and the registration.
TEST(ActivityCenterSnapshotsTest, TheLocalWorkCardFollowsTheNewestSnapshotWhileShown)
{
    ActivityFixture fixture;
    // Declared before the model, which reaches it through a plain pointer in the environment, so
    // it outlives the model.
    const auto coordinator = LocalResourceCoordinator::create(LocalComputeCoordinator::create(),
                                                              sixteenGiB(LocalResourcePressure::nominal));
    coordinator->registerWorker(speechWorker(), false);
    ActivityCenterEnvironment env = fixture.environment();
    env.resources = coordinator.get();
    ActivityCenterModel model(env);

    model.setShown(true);
    // The snapshot arrives through the event loop, so the test waits for the card instead of
    // checking it straight after the update.
    coordinator->updateEnvironment(sixteenGiB(LocalResourcePressure::serious));
    ASSERT_TRUE(QM_PUMP_UNTIL(model.showsLocalWork()));
    LocalWorkCardModel& card = *model.localWork();
    EXPECT_EQ(card.tone(), QuillmarshStatusTone::Warning);
    EXPECT_EQ(card.footnote(), QStringLiteral("Quillmarsh paused background work to protect this computer."));
    // One registered worker gives one row. Its label is the speech capability's name in the
    // interface, not the worker's id.
    ASSERT_EQ(card.rows()->rowCount(), 1);
    EXPECT_EQ(card.rows()->index(0).data(LocalWorkRowsModel::LabelRole).toString(), QStringLiteral("Transcription"));
    EXPECT_EQ(card.rows()->index(0).data(LocalWorkRowsModel::PhaseRole).toString(),
              QStringLiteral("Paused to protect this computer"));
    EXPECT_FALSE(model.showsEmptyState());

    coordinator->updateEnvironment(sixteenGiB(LocalResourcePressure::nominal));
    ASSERT_TRUE(QM_PUMP_UNTIL(!model.showsLocalWork()));
    EXPECT_TRUE(model.showsEmptyState());

    // The pressure is raised again so that the card is showing when the panel is hidden. It must
    // then go at once, without another snapshot and while the pressure is still serious.
    coordinator->updateEnvironment(sixteenGiB(LocalResourcePressure::serious));
    ASSERT_TRUE(QM_PUMP_UNTIL(model.showsLocalWork()));
    model.setShown(false);
    EXPECT_FALSE(model.showsLocalWork());
}

} // namespace
} // namespace qm
