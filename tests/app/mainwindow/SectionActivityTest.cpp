// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionActivity.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace qm {
namespace {

using State = DictationControl::State;

// Checks how a plain set of activity flags is turned into a count of running work, a set of active
// sections and a need for attention. Each row of the table switches on some flags in a fresh
// SectionActivity, and the first test compares all three answers with the row. The rows show that
// the answers are separate: a section can be active while nothing is counted, and a failure can
// ask for attention while nothing runs. The second test covers the sections that stay inactive
// whatever is set.
struct Case {
    const char* name;
    std::function<void(SectionActivity&)> set;
    int runningCount;
    // This is the complete set: every section in allNavCases that is missing here must be
    // inactive, so a new section lighting up by mistake fails the row.
    std::set<QuillmarshNav> active;
    bool needsAttention = false;
};

// In these rows the activity section is active exactly when the count is above zero, and home
// exactly when listen mode is on. A new row has to keep both sides in step.
const std::vector<Case> cases = {
    {"nothing runs", [](SectionActivity&) {}, 0, {}},
    {"a model download, a busy transcription and listen mode",
     [](SectionActivity& a) {
         a.modelDownloads = 1;
         a.transcriptionBusy = true;
         a.listening = true;
     },
     3, {QuillmarshNav::home, QuillmarshNav::activity}},
    {"a transcription both busy and fetching its remote media counts once",
     [](SectionActivity& a) {
         // The two flags describe one transcription, so together they add 1 and not 2; either
         // alone also adds 1.
         a.transcriptionBusy = true;
         a.transcriptionRemoteDownloading = true;
     },
     1, {QuillmarshNav::activity}},
    {"fetching remote media alone counts",
     [](SectionActivity& a) { a.transcriptionRemoteDownloading = true; }, 1, {QuillmarshNav::activity}},
    {"a link download, a busy transcription and listen mode",
     [](SectionActivity& a) {
         a.videoDownloadWorking = true;
         a.transcriptionBusy = true;
         a.listening = true;
     },
     3, {QuillmarshNav::home, QuillmarshNav::activity}},
    {"every kind of work at once",
     [](SectionActivity& a) {
         // Model downloads add their number, the other kinds 1 each: 2 downloads, transcription,
         // translation, channel batch, video download and listen mode make 7. Dictation and live
         // captions light their sections but add nothing.
         a.modelDownloads = 2;
         a.transcriptionBusy = true;
         a.translationRunning = true;
         a.channelBatchRunning = true;
         a.videoDownloadWorking = true;
         a.listening = true;
         a.dictation = State::listening;
         a.liveCaptionsRunning = true;
     },
     7,
     {QuillmarshNav::home, QuillmarshNav::translate, QuillmarshNav::record, QuillmarshNav::subtitles,
      QuillmarshNav::activity}},
    // A dictation that could not start (no grant, no sound server) runs nothing.
    {"dictation that could not start",
     [](SectionActivity& a) { a.dictation = State::permissionNeeded; }, 0, {}},
    {"dictation transcribing", [](SectionActivity& a) { a.dictation = State::transcribing; }, 0,
     {QuillmarshNav::record}},
    {"idle dictation while the system audio records",
     [](SectionActivity& a) { a.systemAudioRecording = true; }, 0, {QuillmarshNav::record}},
    {"floating captions", [](SectionActivity& a) { a.liveCaptionsRunning = true; }, 0, {QuillmarshNav::subtitles}},
    {"a translation job", [](SectionActivity& a) { a.translationRunning = true; }, 1,
     {QuillmarshNav::translate, QuillmarshNav::activity}},
    {"a channel batch", [](SectionActivity& a) { a.channelBatchRunning = true; }, 1, {QuillmarshNav::activity}},
    {"a failed transcription and two model downloads",
     [](SectionActivity& a) {
         // The failed job asks for attention but is not running work, so the count is just the 2
         // downloads.
         a.transcriptionLastJobFailed = true;
         a.modelDownloads = 2;
     },
     2, {QuillmarshNav::activity}, true},
    {"a failed translation run", [](SectionActivity& a) { a.translationLastRunFailed = true; }, 0, {}, true},
    {"a failed item left in the channel batch",
     [](SectionActivity& a) { a.channelBatchHasFailedItems = true; }, 0, {}, true},
};

TEST(SectionActivity, CountsRunningWorkAndTellsWhichSectionsAreActive)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SectionActivity activity;
        c.set(activity);
        EXPECT_EQ(activity.runningActivityCount(), c.runningCount);
        EXPECT_EQ(activity.activityNeedsAttention(), c.needsAttention);
        for (const QuillmarshNav nav : allNavCases)
            EXPECT_EQ(activity.isSectionActive(nav), c.active.contains(nav)) << navRawValue(nav).toStdString();
    }
}

TEST(SectionActivity, TranscribeLibraryAndSettingsAreNeverActive)
{
    // Everything is on at once, failures included, so no single flag can be the one that lights
    // these three sections.
    SectionActivity everything;
    everything.modelDownloads = 3;
    everything.transcriptionBusy = everything.transcriptionRemoteDownloading = true;
    everything.transcriptionLastJobFailed = everything.translationLastRunFailed = true;
    everything.translationRunning = everything.channelBatchRunning = everything.videoDownloadWorking = true;
    everything.channelBatchHasFailedItems = everything.listening = everything.systemAudioRecording = true;
    everything.liveCaptionsRunning = true;
    everything.dictation = State::listening;
    for (const QuillmarshNav nav : {QuillmarshNav::transcribe, QuillmarshNav::library, QuillmarshNav::settings})
        EXPECT_FALSE(everything.isSectionActive(nav)) << navRawValue(nav).toStdString();
}

} // namespace
} // namespace qm
