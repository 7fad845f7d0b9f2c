// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/sources/ChannelBatchController.h"

#include <mutex>

namespace qm {

// Stands in for the channel batches while they are not part of this build:
// always idle, with an empty queue and no listing; a start ends at once and
// reports that it ran nothing. The
// first call that asks it for work logs once on the "app" channel that the
// feature is missing.
class NullChannelBatchController final : public ChannelBatchController {
public:
    using ChannelBatchController::ChannelBatchController;

    QList<BatchQueueItem> queue() const override { return {}; }
    bool isRunning() const override { return false; }
    bool runsBatches() const override { return false; }
    QString channelName() const override { return {}; }
    int totalCount() const override { return 0; }
    int processedCount() const override { return 0; }
    QString note() const override { return {}; }
    std::optional<MediaDownloader::ChannelMetadata> lastMetadata() const override { return std::nullopt; }
    void stop() override { noteUse(); }
    void clear() override { noteUse(); }
    bool hasFailedItems() const override { return false; }
    std::optional<QUuid> libraryFolderID() const override { return std::nullopt; }
    void openLibraryFolder() override { noteUse(); }
    bool start(const MediaDownloader::ChannelMetadata& listing, std::function<void()> finished) override;

private:
    void noteUse();

    std::once_flag m_logged;
};

} // namespace qm
