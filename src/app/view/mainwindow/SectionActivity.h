// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QuillmarshNav.h"
#include "core/roles/DictationControl.h"

namespace qm {

struct MainWindowEnvironment;

// What the sidebar asks about the work behind the sections, read at one
// moment from the published state of the window's controllers. The three
// questions are answered from such a reading, so a test can put any mix of
// states in front of them.
struct SectionActivity {
    int modelDownloads = 0;                 // running model downloads
    bool transcriptionBusy = false;         // a transcription job runs
    bool transcriptionRemoteDownloading = false; // remote media is fetched for a transcription
    bool transcriptionLastJobFailed = false;
    bool translationRunning = false;
    bool translationLastRunFailed = false;
    bool channelBatchRunning = false;
    bool channelBatchHasFailedItems = false;
    bool videoDownloadWorking = false;
    bool listening = false;                 // listen mode captures and transcribes
    DictationControl::State dictation = DictationControl::State::idle;
    bool systemAudioRecording = false;
    bool liveCaptionsRunning = false;

    // Reads every input now; a controller the environment lacks reads as idle.
    static SectionActivity read(const MainWindowEnvironment& environment);

    // Whether work of the section runs now. Transcribe, library and settings
    // never count as active: their work shows on the activity row instead.
    bool isSectionActive(QuillmarshNav nav) const;
    // The running pieces of work: each model download, and one each for a
    // transcription (busy, or else fetching remote media), a translation, a
    // channel batch, a link download and listen mode.
    int runningActivityCount() const;
    // A failed last transcription, a failed last translation run or a failed
    // item left in the channel batch.
    bool activityNeedsAttention() const;

    bool operator==(const SectionActivity&) const = default;
};

} // namespace qm
