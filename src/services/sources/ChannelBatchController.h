// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/sources/BatchQueueItem.h"
#include "services/media/ChannelMetadata.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace qm {

// The one channel-batch controller: downloads and transcribes the videos of a
// channel or playlist one after another. Observable (`changed` follows every
// change of its published state); main thread only.
class ChannelBatchController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ChannelBatchController() override = default;

    // The batch's videos, in batch order.
    virtual QList<BatchQueueItem> queue() const = 0;
    virtual bool isRunning() const = 0;
    // Whether this build runs batches at all (the stand-in does not).
    virtual bool runsBatches() const { return true; }
    virtual QString channelName() const = 0;
    // The title of the video being worked on; empty between videos.
    virtual QString currentTitle() const { return {}; }
    // --- batch progress (the activity card's counter, bar and note) ---
    // Videos in the batch (0 until the listing is known) and those processed so far.
    virtual int totalCount() const = 0;
    virtual int processedCount() const = 0;
    // The batch's current note, an interface-string key; empty when there is none.
    virtual QString note() const = 0;
    // --- end batch progress ---
    // The listing of the last batch started; the queue hands it back to `start`.
    virtual std::optional<MediaDownloader::ChannelMetadata> lastMetadata() const = 0;

    // Asks the running batch to stop at its next check and ends its download.
    virtual void stop() = 0;
    // Empties a batch that is not running (its folder and listing are kept).
    virtual void clear() = 0;
    virtual bool hasFailedItems() const = 0;
    // The Library folder holding the last batch's transcripts, when one is known.
    virtual std::optional<QUuid> libraryFolderID() const = 0;
    // Opens the Library at that folder; nothing without one.
    virtual void openLibraryFolder() = 0;
    // Runs a batch over the listing's videos; `finished` runs when it ends,
    // also at once for a batch that could not start. Returns whether the batch
    // ran: false while another batch runs or no transcription service is there.
    virtual bool start(const MediaDownloader::ChannelMetadata& listing, std::function<void()> finished) = 0;

signals:
    void changed();
};

} // namespace qm
