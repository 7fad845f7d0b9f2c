// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>

#include <functional>
#include <memory>

namespace qm {

class ChannelBatchController;
class Clock;
class FileManager;
class HelpWindowControl;
class HistoryStore;
class ListeningControl;
class LocalResourceCoordinator;
class ModelDownloadCenter;
class PhoneLinkControl;
class ProductHealthControl;
class TranscriptionJobs;
class TranscriptionStatus;
class TranslationJobControl;
class UserDefaults;
class VideoDownloadController;
class MenuBarNotifications;

// Everything the activity center observes and calls: the built controllers
// directly, the others through their roles (null objects until the subsystem
// behind them is part of the build). The application's wiring fills it with
// the shared instances; tests fill it with their own. Every object outlives
// the activity center's models. Main thread only.
struct ActivityCenterEnvironment {
    TranscriptionStatus* transcription = nullptr;
    TranscriptionJobs* transcriptionJobs = nullptr; // the cancels of running jobs
    HistoryStore* history = nullptr;
    VideoDownloadController* videoDownload = nullptr;
    ModelDownloadCenter* modelDownloads = nullptr;
    ChannelBatchController* channelBatch = nullptr;
    UserDefaults* defaults = nullptr;
    Clock* clock = nullptr;
    // Local resource snapshots (observed under a fresh registration per view).
    LocalResourceCoordinator* resources = nullptr;
    // The wall-clock time: what "today" is and when a failure was seen.
    // Empty: the current time.
    std::function<QDateTime()> now;

    // The running translation job, the last run's outcome and the deletion of
    // its results; null: no translation jobs.
    std::shared_ptr<TranslationJobControl> translationJobs;
    std::shared_ptr<ListeningControl> listening;
    std::shared_ptr<PhoneLinkControl> phoneLink;
    std::shared_ptr<ProductHealthControl> productHealth;
    // Where a result, a failure's recovery or a job's settings are asked to
    // open (the window's notifier); required once a card asks.
    MenuBarNotifications* navigation = nullptr;
    // Where a failure card's "What went wrong" opens the diagnostics report; null: nowhere.
    std::shared_ptr<HelpWindowControl> helpWindow;

    // --- activity cards: model, translation, link and video downloads ---
    // Where "Show in the file manager" goes; null: the desktop's file manager.
    FileManager* files = nullptr;
    // --- end of the activity cards' block ---
};

} // namespace qm
