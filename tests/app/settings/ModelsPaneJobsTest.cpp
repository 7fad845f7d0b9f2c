// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModelsPaneJobs.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace qm {
namespace {

constexpr auto voice = ModelsPaneJob::textToSpeech;

TEST(ModelsPaneJobs, AReplacedJobCannotTouchItsSuccessor)
{
    ModelsPaneJobs jobs;
    const auto first = jobs.begin(voice);
    jobs.report(first, QStringLiteral("first 10 %"));
    const auto second = jobs.begin(voice);

    EXPECT_TRUE(first.stop.stop_requested());
    EXPECT_FALSE(second.stop.stop_requested());
    EXPECT_TRUE(jobs.note(voice).isEmpty());

    // The first job ends after it was replaced: nothing of the slot changes.
    jobs.report(first, QStringLiteral("first 90 %"));
    jobs.finish(first, QStringLiteral("Cancelled."), QStringLiteral("stopped"));
    EXPECT_TRUE(jobs.isBusy(voice));
    EXPECT_TRUE(jobs.note(voice).isEmpty());
    EXPECT_TRUE(jobs.error(voice).isEmpty());

    // The successor is still the one a cancel reaches.
    jobs.cancel(voice);
    EXPECT_TRUE(second.stop.stop_requested());
    EXPECT_TRUE(jobs.isBusy(voice)) << "busy until the job itself ends";
    jobs.finish(second, QStringLiteral("Cancelled."));
    EXPECT_FALSE(jobs.isBusy(voice));
    EXPECT_EQ(jobs.note(voice), QStringLiteral("Cancelled."));
}

TEST(ModelsPaneJobs, ALateProgressHopNeverReplacesTheFinalNote)
{
    ModelsPaneJobs jobs;
    const auto ticket = jobs.begin(voice);

    // A worker posts 99 % but the hop is delivered only after the job ended.
    const auto report = jobs.reporter(ticket);
    QThread* worker = QThread::create([&] { report(QStringLiteral("99 %")); });
    worker->start();
    worker->wait();
    delete worker;
    jobs.finish(ticket, QStringLiteral("Model downloaded and verified."));
    test::drainMainThread();

    EXPECT_EQ(jobs.note(voice), QStringLiteral("Model downloaded and verified."));
    EXPECT_FALSE(jobs.isBusy(voice));
}

TEST(ModelsPaneJobs, SlotsAreIndependentAndOutcomesAreKept)
{
    ModelsPaneJobs jobs;
    const auto speech = jobs.begin(ModelsPaneJob::speechRecognition);
    const auto pack = jobs.begin(ModelsPaneJob::regionalPack);
    jobs.finish(pack, {}, QStringLiteral("The download failed."));
    EXPECT_TRUE(jobs.isCurrent(speech));
    EXPECT_FALSE(speech.stop.stop_requested());
    EXPECT_EQ(jobs.error(ModelsPaneJob::regionalPack), QStringLiteral("The download failed."));

    // A new job clears the old outcome; clearing an error leaves the note.
    jobs.report(speech, QStringLiteral("Downloading…"));
    jobs.clearError(ModelsPaneJob::speechRecognition);
    EXPECT_EQ(jobs.note(ModelsPaneJob::speechRecognition), QStringLiteral("Downloading…"));
    jobs.begin(ModelsPaneJob::regionalPack);
    EXPECT_TRUE(jobs.error(ModelsPaneJob::regionalPack).isEmpty());
}

} // namespace
} // namespace qm
