// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The published state the activity center decides its sections from, read
// from the controllers at one moment. A plain value so that the rules can be
// checked without the controllers behind it.
struct ActivityInputs {
    // The channel batch.
    bool batchRunning = false;
    bool batchHasFailedItems = false;
    bool batchQueueNotEmpty = false;
    // Translation jobs.
    bool translationRunning = false;
    bool translationHasSummary = false;
    // The transcription service.
    bool remoteDownloading = false;
    bool busy = false;
    bool loadingModel = false;
    bool lastJobFailed = false;
    // The video download.
    bool videoWorking = false;
    bool videoShowsResultCard = false;
    // Listen mode.
    bool listening = false;
    // At least one model download runs.
    bool modelDownloads = false;
    // At least one local capability is doing or waiting for something.
    bool localWork = false;
    // The phone link's task queue.
    bool phoneTasksQueued = false;
    bool phoneQueueProblem = false;
};

} // namespace qm
