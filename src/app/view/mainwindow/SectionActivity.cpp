// SPDX-License-Identifier: GPL-3.0-or-later
#include "SectionActivity.h"

#include "MainWindowEnvironment.h"
#include "core/roles/ListeningControl.h"
#include "core/roles/LiveCaptionsControl.h"
#include "core/roles/TranslationJobControl.h"
#include "models/ModelDownloadCenter.h"
#include "services/sources/ChannelBatchController.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "services/media/VideoDownloadController.h"
#include "services/transcription/TranscriptionStatus.h"

namespace qm {

// Copies what the app's services are doing into a plain value, from which the section dots, the
// running count and the attention flag are derived. read() asks the services that are present; for
// a missing one the fields keep their initial values. The other methods look only at the copied
// fields, so their answers belong to the same reading and do not follow later changes until read()
// is called again.
SectionActivity SectionActivity::read(const MainWindowEnvironment& env)
{
    SectionActivity now;
    // Kept as a number rather than a flag, because each item in the download center counts
    // separately in runningActivityCount().
    if (env.modelDownloads)
        now.modelDownloads = int(env.modelDownloads->items().size());
    if (env.transcription) {
        now.transcriptionBusy = env.transcription->isBusy();
        now.transcriptionRemoteDownloading = env.transcription->isRemoteDownloading();
        now.transcriptionLastJobFailed = env.transcription->lastJobFailed();
    }
    if (env.translationJobs) {
        // The state is fetched once, so both translation flags come from the same answer.
        const TranslationJobControl::State translation = env.translationJobs->state();
        now.translationRunning = translation.isRunning;
        now.translationLastRunFailed = translation.lastRunFailed;
    }
    if (env.channelBatch) {
        now.channelBatchRunning = env.channelBatch->isRunning();
        now.channelBatchHasFailedItems = env.channelBatch->hasFailedItems();
    }
    if (env.videoDownload)
        now.videoDownloadWorking = env.videoDownload->isWorking();
    if (env.listening)
        now.listening = env.listening->isListening();
    if (env.dictation)
        now.dictation = env.dictation->state();
    if (env.systemAudio)
        now.systemAudioRecording = env.systemAudio->isRecording();
    if (env.liveCaptions)
        now.liveCaptionsRunning = env.liveCaptions->isRunning();
    return now;
}

bool SectionActivity::isSectionActive(QuillmarshNav nav) const
{
    switch (nav) {
    case QuillmarshNav::home: return listening;
    case QuillmarshNav::translate: return translationRunning;
    case QuillmarshNav::record:
        // A dictation that could not start runs nothing: only one that
        // records or transcribes lights the dot.
        return DictationControl::isWorking(dictation) || systemAudioRecording;
    case QuillmarshNav::subtitles: return liveCaptionsRunning;
    // Follows the count, so work that is not counted there, such as dictation or live captions,
    // does not light this dot.
    case QuillmarshNav::activity: return runningActivityCount() > 0;
    case QuillmarshNav::transcribe:
    case QuillmarshNav::library:
    case QuillmarshNav::settings: return false;
    }
    // The switch has no default and lists each section; this line serves only a value outside the
    // enumeration.
    return false;
}

// Model downloads add their full number, any other kind at most one. Two model downloads, a
// transcription that is both busy and fetching, and a translation give 2 + 1 + 1 = 4. Dictation,
// system audio recording and live captions are not added.
int SectionActivity::runningActivityCount() const
{
    int count = modelDownloads;
    // A transcription that is busy and fetching its remote media is one piece of work.
    count += (transcriptionBusy || transcriptionRemoteDownloading) ? 1 : 0;
    count += translationRunning ? 1 : 0;
    count += channelBatchRunning ? 1 : 0;
    count += videoDownloadWorking ? 1 : 0;
    count += listening ? 1 : 0;
    return count;
}

// Looks at failures rather than running work, so it can be true while the count is 0. Model and
// video downloads have no part in it.
bool SectionActivity::activityNeedsAttention() const
{
    return transcriptionLastJobFailed || translationLastRunFailed || channelBatchHasFailedItems;
}

} // namespace qm
