// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/sources/ChannelBatchController.h"

#include <QStringList>

#include <utility>

namespace qm::test {

// A channel batch whose state the test sets; every call is recorded.
class FakeChannelBatchController final : public ChannelBatchController {
public:
    // The getters read the public fields at the end of the class, so a test can set any
    // combination, even one a real batch would not reach.
    QList<BatchQueueItem> queue() const override { return items; }
    bool isRunning() const override { return running; }
    QString channelName() const override { return channel; }
    int totalCount() const override { return total; }
    int processedCount() const override { return processed; }
    QString note() const override { return noteText; }
    QString currentTitle() const override { return currentVideo; }
    std::optional<MediaDownloader::ChannelMetadata> lastMetadata() const override { return listing; }
    // Just recorded: neither the running flag nor the items change until the test sets them.
    void stop() override { calls << QStringLiteral("stop"); }
    void clear() override { calls << QStringLiteral("clear"); }
    bool hasFailedItems() const override
    {
        // Derived from the items, so it cannot disagree with the queue; an empty queue has no
        // failures.
        return std::any_of(items.begin(), items.end(),
                           [](const BatchQueueItem& item) { return item.state.kind == BatchItemState::Kind::failed; });
    }
    std::optional<QUuid> libraryFolderID() const override { return folder; }
    void openLibraryFolder() override { calls << QStringLiteral("openLibraryFolder"); }
    bool start(const MediaDownloader::ChannelMetadata& metadata, std::function<void()> finished) override
    {
        calls << QStringLiteral("start ") + metadata.title;
        if (!accepts) {
            // A refused start still reports its end, before returning false, and keeps no
            // callback. An accepted one holds it until finish().
            if (finished)
                finished();
            return false;
        }
        pendingFinish = std::move(finished);
        return true;
    }

    // Ends the batch `start` accepted, as the real one does when its last item is done.
    void finish()
    {
        // Emptied before the call, so a callback that starts another batch can store a new one,
        // and a second finish() does nothing.
        if (auto done = std::exchange(pendingFinish, {}))
            done();
    }

    // Changes the state as the test's function says and tells the observers.
    template <typename Change>
    void update(Change change)
    {
        // The signal comes after the change, so observers that read back see the new state.
        change(*this);
        emit changed();
    }

    QList<BatchQueueItem> items;
    bool running = false;
    QString channel;
    int total = 0;
    int processed = 0;
    QString noteText;
    QString currentVideo;
    std::optional<MediaDownloader::ChannelMetadata> listing;
    std::optional<QUuid> folder;
    QStringList calls;
    bool accepts = true;
    std::function<void()> pendingFinish;
};

} // namespace qm::test
