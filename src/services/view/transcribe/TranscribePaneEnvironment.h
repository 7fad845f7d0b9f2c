// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <functional>

namespace qm {

class ChannelBatchController;
class FileManager;
class HistoryStore;
class TranscriptionJobs;
class TranscriptionStatus;
class UserDefaults;
class VideoDownloadController;

// The controllers the transcribe pane observes and calls. The application's
// wiring fills it with the shared instances; tests fill it with their own.
// Every object outlives the pane's models. Main thread only.
struct TranscribePaneEnvironment {
    TranscriptionStatus* transcription = nullptr;
    TranscriptionJobs* transcriptionJobs = nullptr; // the cancels of running jobs
    VideoDownloadController* videoDownload = nullptr;
    ChannelBatchController* channelBatch = nullptr;
    HistoryStore* history = nullptr;
    UserDefaults* defaults = nullptr;   // required: the pane's settings
    FileManager* fileManager = nullptr; // null: the desktop's
    std::function<QDateTime()> now;     // none: the current time (the recent results' dates)
};

} // namespace qm
