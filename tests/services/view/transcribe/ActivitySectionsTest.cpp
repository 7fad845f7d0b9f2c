// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/ActivitySections.h"

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

using Translation = ActivitySections::Translation;
using Transcription = ActivitySections::Transcription;
using Video = ActivitySections::Video;

// One way to make the panel active: set raises a single flag on otherwise default inputs, and name
// identifies it in a failure.
struct SingleInput {
    const char* name;
    std::function<void(ActivityInputs&)> set;
};

// Every published state that puts a card on the panel counts as activity on
// its own, and so hides the empty state.
TEST(ActivitySectionsTest, EveryStateWithACardCountsAsActivityAndHidesTheEmptyState)
{
    // The list is kept by hand. A new input that brings a card needs its own entry here, since
    // nothing fails to compile without it.
    const std::vector<SingleInput> inputs = {
        {"batch running", [](ActivityInputs& in) { in.batchRunning = true; }},
        {"batch failed items", [](ActivityInputs& in) { in.batchHasFailedItems = true; }},
        {"finished batch with rows", [](ActivityInputs& in) { in.batchQueueNotEmpty = true; }},
        {"translation running", [](ActivityInputs& in) { in.translationRunning = true; }},
        {"translation summary", [](ActivityInputs& in) { in.translationHasSummary = true; }},
        {"link download", [](ActivityInputs& in) { in.remoteDownloading = true; }},
        {"busy", [](ActivityInputs& in) { in.busy = true; }},
        {"loading model", [](ActivityInputs& in) { in.loadingModel = true; }},
        {"last job failed", [](ActivityInputs& in) { in.lastJobFailed = true; }},
        {"video working", [](ActivityInputs& in) { in.videoWorking = true; }},
        {"saved video", [](ActivityInputs& in) { in.videoShowsResultCard = true; }},
        {"listening", [](ActivityInputs& in) { in.listening = true; }},
        {"model downloads", [](ActivityInputs& in) { in.modelDownloads = true; }},
        {"local work", [](ActivityInputs& in) { in.localWork = true; }},
        {"phone tasks", [](ActivityInputs& in) { in.phoneTasksQueued = true; }},
        {"phone problem", [](ActivityInputs& in) { in.phoneQueueProblem = true; }},
    };
    for (const SingleInput& input : inputs) {
        SCOPED_TRACE(input.name);
        // Fresh inputs for each entry, so the flag under test is the only one raised and cannot
        // lean on an earlier one.
        ActivityInputs in;
        input.set(in);
        const ActivitySections sections = ActivitySections::of(in);
        EXPECT_TRUE(sections.hasActivity);
        EXPECT_FALSE(sections.emptyState);
    }
    // With no input raised, the result must equal a default-constructed ActivitySections. The
    // type's defaults therefore have to describe the idle panel, with the empty state on and
    // activity off, and changing one of them breaks this comparison.
    const ActivitySections idle = ActivitySections::of({});
    EXPECT_EQ(idle, ActivitySections{});
    EXPECT_TRUE(idle.emptyState);
    EXPECT_FALSE(idle.hasActivity);
}

// A batch that stopped with only finished rows keeps its card; it must not
// show the empty state ("Nothing running") above that card.
TEST(ActivitySectionsTest, AStoppedBatchWithRowsKeepsItsCardWithoutTheEmptyState)
{
    // batchRunning stays false here; the rows alone must keep the card.
    ActivityInputs stopped;
    stopped.batchQueueNotEmpty = true;
    const ActivitySections withRows = ActivitySections::of(stopped);
    EXPECT_TRUE(withRows.channelBatch);
    EXPECT_FALSE(withRows.emptyState);

    // Failed items together with rows, again with no batch running, must keep the card as well.
    ActivityInputs failedOnly;
    failedOnly.batchHasFailedItems = true;
    failedOnly.batchQueueNotEmpty = true;
    EXPECT_TRUE(ActivitySections::of(failedOnly).channelBatch);

    // The counterpart: without a running batch, failed items or rows there is no card, so the
    // checks above cannot pass by the card being always on.
    EXPECT_FALSE(ActivitySections::of({}).channelBatch);
}

// Rows with variants show only the first that holds, in the panel's order.
TEST(ActivitySectionsTest, EachRowShowsOnlyItsFirstVariantThatHolds)
{
    // Each case states the expected variant of all three rows, including those its inputs should
    // leave at none.
    struct Case {
        const char* name;
        ActivityInputs in;
        Translation translation;
        Transcription transcription;
        Video video;
    };
    // Builds an ActivityInputs inside an expression, so that a table entry can raise several flags
    // at once. It starts from defaults each time, and whatever set does not touch stays off.
    const auto inputs = [](auto set) {
        ActivityInputs in;
        set(in);
        return in;
    };
    // The order these cases fix is: for transcription, link download, then running, then failed;
    // for translation, running before summary; for video, working before the saved result. Either
    // busy or loadingModel is enough for the running card. In the first case all of
    // remoteDownloading, busy and lastJobFailed are true, and only linkDownload may come out.
    const std::vector<Case> cases = {
        {"a link download hides a busy service and a failure",
         inputs([](ActivityInputs& in) { in.remoteDownloading = in.busy = in.lastJobFailed = true; }), Translation::none,
         Transcription::linkDownload, Video::none},
        {"a running job hides the failure",
         inputs([](ActivityInputs& in) { in.busy = in.lastJobFailed = true; }), Translation::none,
         Transcription::running, Video::none},
        {"a loading model alone shows the running card",
         inputs([](ActivityInputs& in) { in.loadingModel = true; }), Translation::none, Transcription::running,
         Video::none},
        {"a failure alone", inputs([](ActivityInputs& in) { in.lastJobFailed = true; }), Translation::none,
         Transcription::failed, Video::none},
        {"a running translation hides its last summary",
         inputs([](ActivityInputs& in) { in.translationRunning = in.translationHasSummary = true; }),
         Translation::running, Transcription::none, Video::none},
        {"a summary alone", inputs([](ActivityInputs& in) { in.translationHasSummary = true; }), Translation::summary,
         Transcription::none, Video::none},
        {"a working download hides the saved video",
         inputs([](ActivityInputs& in) { in.videoWorking = in.videoShowsResultCard = true; }), Translation::none,
         Transcription::none, Video::working},
        {"a saved video alone", inputs([](ActivityInputs& in) { in.videoShowsResultCard = true; }), Translation::none,
         Transcription::none, Video::savedResult},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ActivitySections sections = ActivitySections::of(c.in);
        // All three rows are compared in every case, so a flag that leaks into another row is
        // caught too: a working video, for example, must leave translation and transcription at
        // none.
        EXPECT_EQ(sections.translation, c.translation);
        EXPECT_EQ(sections.transcription, c.transcription);
        EXPECT_EQ(sections.video, c.video);
    }
}

} // namespace
} // namespace qm
