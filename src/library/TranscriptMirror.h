// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/FeatureRole.h"
#include "library/HistoryItem.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm {

// The readable mirror of the library under Documents (readable transcripts and
// per-channel aggregates), as the library store calls it. The mirror's writer
// lives in an area above the library and implements this role; the
// application hands it to the shared store. `update` is called on the main
// thread, or for a library that lists its items without their texts on the
// store's removal worker; the lookups and aggregate calls also from that
// worker, one call at a time.
class TranscriptMirror : public FeatureRole {
public:
    // The item's existing readable file under `root`, or nothing.
    virtual std::optional<QString> fileURL(const HistoryItem& item, const QString& root) = 0;
    // The existing readable file of each item, in the items' order. A removal
    // of many items asks once, so a mirror can read each folder only once.
    virtual std::vector<std::optional<QString>> fileURLs(const std::vector<HistoryItem>& items, const QString& root)
    {
        std::vector<std::optional<QString>> files;
        files.reserve(items.size());
        for (const HistoryItem& item : items)
            files.push_back(fileURL(item, root));
        return files;
    }
    // The same in two steps, for a removal of many items that moves the
    // files of the first items while the copies of the later ones are still
    // being proved: the files under `root` that may be each item's readable
    // copy, in the items' order (each folder listed once), and whether one of
    // them is the item's. isCopyOf may be called from several threads at
    // once. By default the candidates are fileURLs' own copies, proved already.
    virtual std::vector<QStringList> copyCandidates(const std::vector<HistoryItem>& items, const QString& root)
    {
        std::vector<QStringList> candidates;
        candidates.reserve(items.size());
        for (const std::optional<QString>& file : fileURLs(items, root))
            candidates.push_back(file ? QStringList{*file} : QStringList{});
        return candidates;
    }
    virtual bool isCopyOf(const HistoryItem&, const QString&) { return true; }
    // Brings the readable copy of an edited item, and its channel's aggregate
    // (from `folderItems`), in step with it.
    virtual void update(const HistoryItem& item, const std::vector<HistoryItem>& folderItems) = 0;
    // Whether the aggregate file at `aggregatePath` is the one of `channelName`.
    virtual bool aggregateMatches(const QString& aggregatePath, const QString& channelName) = 0;
    // Writes the channel's aggregate under `root` from `items`, or removes it
    // when the list is empty. Throws FileError (fileWriteFileExists when the
    // existing aggregate belongs to another channel, which stays untouched).
    virtual void rebuildChannelAggregate(
        const QString& channelName, const std::vector<HistoryItem>& items, const QString& root) = 0;
    // Where the channel's aggregate lies under `root`; empty when the mirror keeps none.
    virtual QString aggregatePath(const QString& channelName, const QString& root) = 0;
};

} // namespace qm
