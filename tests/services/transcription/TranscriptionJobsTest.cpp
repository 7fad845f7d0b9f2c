// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionService.h"

#include "core/UserFacingErrorText.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/platform/BackgroundSleeper.h"
#include "support/services/TranscriptionDependencies.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Kind = TranscriptionJob::Kind;
using namespace std::chrono_literals;

// Checks how TranscriptionService keeps track of running jobs and words its status notes. beginJob
// hands out a job that carries its own stop request, cancel only raises such requests, and the job
// counts as running until endJob is called for it. state() shows a change at once, whereas
// published(), the main thread's copy, is compared only after the main thread's queue has been
// drained. The wording of notes also depends on the showModelNames setting, which is reset before
// each test.
class TranscriptionJobsTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so no job or note carries over from another
    // one.
    TranscriptionService service{test::transcriptionDependencies()};

    // Some tests below turn this setting on and leave it so; writing it here makes each test start
    // with model names hidden.
    void SetUp() override { SettingsKeys::showModelNames.write(UserDefaults::standard(), false); }
    // TearDown runs before the members are destroyed, so work still queued for the main thread is
    // served while the service exists.
    void TearDown() override { test::drainMainThread(); }
};

TEST_F(TranscriptionJobsTest, OverlappingJobsKeepTheServiceBusyUntilBothEndAndAnExtraEndLeavesZero)
{
    const auto a = service.beginJob();
    const auto b = service.beginJob();
    EXPECT_EQ(service.state().activeJobs, 2);
    EXPECT_TRUE(service.state().isBusy);
    service.endJob(a);
    EXPECT_TRUE(service.state().isBusy);
    service.endJob(b);
    EXPECT_FALSE(service.state().isBusy);
    // Ending the same job twice must be ignored; counting down blindly would leave -1.
    service.endJob(b);
    EXPECT_EQ(service.state().activeJobs, 0);
    EXPECT_FALSE(service.state().isBusy);

    // The main thread's copy follows the same changes.
    test::drainMainThread();
    // The comparison is valid only after the drain above, since the copy is updated through the
    // main thread.
    EXPECT_EQ(service.published(), service.state());
    EXPECT_FALSE(service.isBusy());
}

TEST_F(TranscriptionJobsTest, ACancelledJobStaysCancelledWhenAnotherBegins)
{
    const auto a = service.beginJob(Kind::file);
    // Without an id the request goes to the jobs running at this moment; b begins afterwards and
    // must not inherit it.
    service.cancel();
    const auto b = service.beginJob(Kind::file);

    // The engines' per-window answers: A stops, B goes on.
    EXPECT_FALSE(a->shouldContinue());
    // The token and shouldContinue are two views of one request, so they have to agree for each
    // job.
    EXPECT_TRUE(a->token().stop_requested());
    EXPECT_TRUE(b->shouldContinue());
    EXPECT_FALSE(b->token().stop_requested());
    // A's request is still unanswered, so the service still says so.
    EXPECT_TRUE(service.state().cancelRequested);
    EXPECT_EQ(service.state().progressNote, u"Cancelling…"_qs);

    service.endJob(a);
    // The flag drops as soon as the last cancelled job has ended, even though b is still running.
    EXPECT_FALSE(service.state().cancelRequested);
    service.endJob(b);
}

TEST_F(TranscriptionJobsTest, CancellingOneJobByItsIdStopsOnlyThatJob)
{
    const auto a = service.beginJob(Kind::file);
    const auto b = service.beginJob(Kind::link);
    service.cancel(b->id());
    EXPECT_TRUE(a->shouldContinue());
    EXPECT_FALSE(b->shouldContinue());
    EXPECT_TRUE(service.state().cancelRequested);
    // An id that is not running changes nothing.
    service.endJob(b);
    // Taken after b has ended, so the comparison shows that a stale id leaves the whole state
    // untouched, with a still running.
    const TranscriptionState before = service.state();
    service.cancel(b->id());
    EXPECT_EQ(service.state(), before);
    service.endJob(a);
}

TEST_F(TranscriptionJobsTest, CancelStopsFileAndLinkJobsButNotSampleJobsAndDoesNothingWhenIdle)
{
    const TranscriptionState idle = service.state();
    service.cancel();
    EXPECT_EQ(service.state(), idle);

    const auto file = service.beginJob(Kind::file);
    const auto link = service.beginJob(Kind::link);
    const auto samples = service.beginJob(Kind::samples);
    // The general cancel selects by kind: the samples job keeps running beside the two that stop.
    service.cancel();
    EXPECT_FALSE(file->shouldContinue());
    EXPECT_FALSE(link->shouldContinue());
    EXPECT_TRUE(samples->shouldContinue());
    for (const auto& job : {file, link, samples})
        service.endJob(job);
}

TEST_F(TranscriptionJobsTest, CancellingLinkTranscriptionEndsEveryLinkRunsChildAndIdleCancelChangesNothing)
{
    const TranscriptionState idle = service.state();
    service.cancelRemoteTranscription();
    EXPECT_EQ(service.state(), idle);

    test::BackgroundSleeper first;
    test::BackgroundSleeper second;
    const auto runA = service.beginJob(Kind::link);
    const auto runB = service.beginJob(Kind::link);
    // Holding the handle in the run's tracker ties the child process to that run, which lets a
    // cancel reach it.
    runA->tracker().hold(first.handle());
    runB->tracker().hold(second.handle());
    service.cancelRemoteTranscription();
    EXPECT_TRUE(first.endsWithin(5s));
    EXPECT_TRUE(second.endsWithin(5s));
    // A nonzero signal shows that the child was ended from outside and did not simply finish by
    // itself.
    EXPECT_NE(first.endingSignal(), 0);
    EXPECT_NE(second.endingSignal(), 0);
    EXPECT_TRUE(runA->token().stop_requested());
    EXPECT_TRUE(runB->token().stop_requested());
    EXPECT_EQ(service.state().progressNote, u"Cancelling…"_qs);
    // Cancelling does not end the jobs; each still needs its own endJob.
    service.endJob(runA);
    service.endJob(runB);
}

TEST_F(TranscriptionJobsTest, ALinkThatCannotBeDownloadedAnswersFalseAndLeavesNoRunBehind)
{
    EXPECT_FALSE(service.transcribeLink(u"ftp://example.com/talk"_qs, true));
    // Nothing is left to cancel afterwards.
    const TranscriptionState after = service.state();
    // Had the refused link left a job behind, this cancel would mark it and the state would
    // change.
    service.cancelRemoteTranscription();
    EXPECT_EQ(service.state(), after);
}

TEST_F(TranscriptionJobsTest, NotReadyMessageAddsOnlyAPlainEngineNote)
{
    const QString base = u"Speech engine is not loaded — open Settings → Models & Quality."_qs;
    const QString technical = u"Core ML compile failed: AudioEncoder.mlmodelc/weights/weight.bin"_qs;
    // The hiding cases below mean something only if this text really counts as technical;
    // otherwise they would follow the path of a plain note.
    ASSERT_TRUE(containsTechnicalDetail(technical));
    struct Case {
        QString engineNote;
        bool showModelNames;
        QString expected;
    };
    // A note of nothing but white space adds no parentheses. A plain note is appended as it is. A
    // technical one is replaced by a general sentence while model names are hidden and quoted in
    // full once they are shown.
    const Case cases[] = {
        {u"  \n "_qs, false, base},
        {QString(), false, base},
        {u"Downloading speech engine… 12 MB"_qs, false, base + u" (Downloading speech engine… 12 MB)"_qs},
        {technical, false, base + u" (The selected local speech engine is not ready.)"_qs},
        {technical, true, base + u" ("_qs + technical + u')'},
    };
    for (const Case& c : cases) {
        // The service already exists when the setting changes, so the message has to read it at
        // each call.
        SettingsKeys::showModelNames.write(UserDefaults::standard(), c.showModelNames);
        service.setEngineNote(c.engineNote);
        EXPECT_EQ(service.notReadyMessage(), c.expected) << c.engineNote.toStdString();
    }
}

TEST_F(TranscriptionJobsTest, FallbackNoteHidesTechnicalReasonsAndNamesEnginesOnlyWhenAsked)
{
    const QString technical = u"onnxruntime: model.onnx failed to load"_qs;
    ASSERT_TRUE(containsTechnicalDetail(technical));
    struct Case {
        bool showModelNames;
        std::optional<QString> reason;
        QString expected;
    };
    // With names hidden, a technical reason and a missing one give the same note, and only a plain
    // reason is quoted. With names shown, the wording separates an engine that failed for a stated
    // reason from one that was unavailable.
    const Case cases[] = {
        {false, technical, u"Retrying with the fallback engine…"_qs},
        {false, std::nullopt, u"Retrying with the fallback engine…"_qs},
        {false, u"the language is not supported"_qs, u"Retrying with the fallback engine… (the language is not supported)"_qs},
        {true, technical, u"Nemotron failed ("_qs + technical + u") — using Whisper…"_qs},
        {true, std::nullopt, u"Nemotron unavailable — using Whisper…"_qs},
    };
    for (const Case& c : cases) {
        SettingsKeys::showModelNames.write(UserDefaults::standard(), c.showModelNames);
        EXPECT_EQ(service.fallbackNote(u"Nemotron"_qs, c.reason), c.expected);
    }
}

TEST_F(TranscriptionJobsTest, EveryEngineNoteReachesTheRelayInOrder)
{
    QStringList relayed;
    // The callback captures a local list by reference, so the service must not keep it after
    // loadModel returns.
    service.loadModel(u"gigaam-v3"_qs, false, false, [&](const QString& note) { relayed.append(note); });
    // The relay lives only as long as the preparation.
    service.setEngineNote(u"later"_qs);
    // Exactly one entry: the note of the failed preparation arrived, and "later", set afterwards,
    // did not.
    EXPECT_EQ(relayed, QStringList{u"This speech option is not available in this build. Choose a recommended quality level in Settings."_qs});
    EXPECT_EQ(service.state().engineNote, u"later"_qs);
}

} // namespace
} // namespace qm
