// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuillmarshLog.h"
#include "services/ChannelBatchController.h"

#include <mutex>

namespace qm {

// The channel-batch controller the window gets while this build has none: it
// never runs, holds no queue, finishes a requested batch at once and logs once
// that channel batches are not part of this build.
class IdleChannelBatchController final : public ChannelBatchController {
public:
    using ChannelBatchController::ChannelBatchController;

    QList<BatchQueueItem> queue() const override { return {}; }
    bool isRunning() const override { return false; }
    QString channelName() const override { return {}; }
    std::optional<MediaDownloader::ChannelMetadata> lastMetadata() const override { return std::nullopt; }
    void stop() override {}
    void clear() override {}
    bool hasFailedItems() const override { return false; }
    std::optional<QUuid> libraryFolderID() const override { return std::nullopt; }
    void openLibraryFolder() override {}
    void start(const MediaDownloader::ChannelMetadata&, std::function<void()> finished) override
    {
        std::call_once(m_logged,
                       [] { QuillmarshLog::app.info(QStringLiteral("Not part of this build: channel batches.")); });
        if (finished)
            finished();
    }

private:
    std::once_flag m_logged;
};

} // namespace qm
