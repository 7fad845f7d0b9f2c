// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/ActivitySections.h"

namespace qm {

namespace {

// A batch that has stopped keeps its card while its queue holds rows, so it
// counts as activity too: otherwise the empty state would show above a card.
bool channelBatchShown(const ActivityInputs& in)
{
    return in.batchRunning || in.batchQueueNotEmpty;
}

// Lists each input that can open a section in `of`, so a section and the empty state never appear
// together. An input added for a new section has to be added here too.
bool anyActivity(const ActivityInputs& in)
{
    return channelBatchShown(in) || in.batchHasFailedItems || in.translationRunning || in.translationHasSummary
           || in.remoteDownloading || in.busy || in.loadingModel || in.lastJobFailed || in.videoWorking
           || in.videoShowsResultCard || in.listening || in.modelDownloads || in.localWork || in.phoneTasksQueued
           || in.phoneQueueProblem;
}

// A running job wins over a summary: with both flags set the result is `running`, and the summary
// shows only once `translationRunning` is false.
ActivitySections::Translation translationOf(const ActivityInputs& in)
{
    if (in.translationRunning)
        return ActivitySections::Translation::running;
    if (in.translationHasSummary)
        return ActivitySections::Translation::summary;
    return ActivitySections::Translation::none;
}

// The order of the tests is the rule. With `remoteDownloading` and `busy` both set the result is
// `linkDownload`, and an earlier failure stays hidden while anything downloads, runs or loads.
ActivitySections::Transcription transcriptionOf(const ActivityInputs& in)
{
    if (in.remoteDownloading)
        return ActivitySections::Transcription::linkDownload;
    if (in.busy || in.loadingModel)
        return ActivitySections::Transcription::running;
    if (in.lastJobFailed)
        return ActivitySections::Transcription::failed;
    return ActivitySections::Transcription::none;
}

// Work in progress hides the result card of an earlier download.
ActivitySections::Video videoOf(const ActivityInputs& in)
{
    if (in.videoWorking)
        return ActivitySections::Video::working;
    if (in.videoShowsResultCard)
        return ActivitySections::Video::savedResult;
    return ActivitySections::Video::none;
}

} // namespace

ActivitySections ActivitySections::of(const ActivityInputs& in)
{
    ActivitySections sections;
    sections.hasActivity = anyActivity(in);
    // Derived by negation, so exactly one of the two flags is true, including for all-false
    // inputs, where only `emptyState` is set.
    sections.emptyState = !sections.hasActivity;
    sections.localWork = in.localWork;
    sections.phoneTasks = in.phoneTasksQueued || in.phoneQueueProblem;
    sections.listen = in.listening;
    sections.channelBatch = channelBatchShown(in);
    sections.translation = translationOf(in);
    sections.transcription = transcriptionOf(in);
    sections.video = videoOf(in);
    sections.modelDownloads = in.modelDownloads;
    return sections;
}

} // namespace qm
