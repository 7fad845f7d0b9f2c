// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "platform/process/ChildProcessRunner.h"
#include "platform/process/HeldChildProcess.h"
#include "services/media/DownloadResult.h"
#include "services/media/LinkAcquisitionWays.h"
#include "services/sources/ChannelBatchController.h"
#include "services/sources/SavedBatchItems.h"
#include "services/transcription/CommentsDownloader.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace qm {

class ChannelBatchTranscription;
class HistoryStore;
class LockedInt;
class MenuBarNotifications;
class NotificationCenter;
class ProductHealthControl;
class UserDefaults;

// The channel batch: lists nothing itself, but takes a channel's listing and,
// one item after another on a worker thread, passes over what is already
// saved, downloads the rest with the link-download helper, has the
// transcription service transcribe each into the Library folder named after
// the channel, keeps its comments beside it when the setting asks, and deletes
// the media. Its published state changes on the main thread only; Stop ends
// the running helper and the walk stops before the next item.
class HelperChannelBatchController final : public ChannelBatchController {
    Q_OBJECT

public:
    using Download = std::function<MediaDownloader::DownloadResult(
        const QUrl&, std::stop_token, const ChildProcessRunner::StartCallback&, const MediaDownloader::ProgressCallback&)>;

    struct Dependencies {
        Download download;                           // the media downloader's batch entry when empty
        std::shared_ptr<CommentsDownloader> comments; // the helper's comments download when none
        std::function<void(const QString&)> removeMedia; // the downloader's own removal when empty
        std::function<int(double)> sweepTemporaryFiles;  // the application's temporary-file sweep when empty
        HistoryStore* history = nullptr;               // required: the Library the videos are saved to
        // Required: the readable transcripts' root, read as each batch starts.
        std::function<QString()> historyRoot;
        MenuBarNotifications* navigation = nullptr;    // required: where the Library is asked to open
        NotificationCenter* notifications = nullptr;   // the desktop's centre when none
        UserDefaults* defaults = nullptr;              // required: the comments and notification settings
    };

    explicit HelperChannelBatchController(Dependencies dependencies, QObject* parent = nullptr);
    ~HelperChannelBatchController() override;

    // The transcription service the batches use; none: `start` refuses.
    void setTranscription(std::shared_ptr<ChannelBatchTranscription> transcription);
    // Where the usage events and task outcomes go, read when each is sent
    // (product health is made after the services).
    void setProductHealth(std::function<ProductHealthControl*()> productHealth);

    QList<BatchQueueItem> queue() const override { return m_queue; }
    bool isRunning() const override { return m_running; }
    QString channelName() const override { return m_channelName; }
    int totalCount() const override { return m_total; }
    int processedCount() const override { return m_processed; }
    int skippedCount() const { return m_skipped; }
    QString currentTitle() const override { return m_currentTitle; }
    QString note() const override { return m_note; }
    std::optional<MediaDownloader::ChannelMetadata> lastMetadata() const override { return m_lastMetadata; }
    std::optional<QUuid> lastFolderID() const { return m_lastFolderID; }

    void stop() override;
    void clear() override;
    bool hasFailedItems() const override;
    std::optional<QUuid> libraryFolderID() const override;
    void openLibraryFolder() override;
    bool start(const MediaDownloader::ChannelMetadata& listing, std::function<void()> finished) override;

    // The channel's folder of readable transcripts under `root`: the sanitised
    // channel name, or "Untitled" should that name resolve outside the root.
    static QString channelFolder(const QString& root, const QString& channelName);
    // One helper status line of the download of item `index`: its first
    // percentage becomes the item's fraction (clamped to 100 %), a line without
    // one makes it unknown; the queue changes only when the whole percent
    // differs from the one `lastPercent` holds. Any thread.
    static void reportDownloadProgress(const QString& line, LockedInt& lastPercent,
                                       QPointer<HelperChannelBatchController> controller, int index);

private:
    struct Batch;
    struct Tally {
        int done = 0;
        int failed = 0;
        int skipped = 0;
        int processed = 0;
    };

    void walk(const std::shared_ptr<Batch>& batch);
    void passOver(const Batch& batch, int index, Tally& tally);
    void announceItem(const Batch& batch, int index, const Tally& tally);
    void sweepOrphans(const Batch& batch);
    void processItem(const Batch& batch, int index, Tally& tally);
    bool downloadItem(const Batch& batch, int index, MediaDownloader::DownloadResult& result);
    std::optional<std::future<CommentsDownloader::FetchResult>> startComments(
        const Batch& batch, const MediaDownloader::ChannelVideo& video, const QString& title);
    void saveComments(const Batch& batch, const MediaDownloader::ChannelVideo& video, const QString& title,
                      std::future<CommentsDownloader::FetchResult>& comments);
    // Tells product health how an item's transcription ended.
    void reportOutcome(bool saved, bool engineFailed);
    void summarise(const Batch& batch, const Tally& tally);
    void finish(const Batch& batch, const Tally& tally);

    // Queues a change of the published state on the main thread.
    void publish(std::function<void(HelperChannelBatchController&)> change);
    void setItemState(int index, BatchItemState state, const std::optional<CausedFailure>& failure = std::nullopt);
    void recordEvent(const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags);
    ProductHealthControl* productHealth() const;

    Dependencies m_deps;
    std::shared_ptr<ChannelBatchTranscription> m_transcription;
    std::function<ProductHealthControl*()> m_productHealth;

    // Published; main thread only.
    QList<BatchQueueItem> m_queue;
    bool m_running = false;
    QString m_channelName;
    int m_total = 0;
    int m_processed = 0;
    int m_skipped = 0;
    QString m_currentTitle;
    QString m_note;
    std::optional<QUuid> m_lastFolderID;
    std::optional<MediaDownloader::ChannelMetadata> m_lastMetadata;

    // Shared with the worker.
    std::atomic<bool> m_cancelled{false};
    std::stop_source m_downloadStop;
    HeldChildProcess m_processTracker;
    std::jthread m_worker;
};

} // namespace qm
