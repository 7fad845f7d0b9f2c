// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "library/TranscriptMirror.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace qm {

// The per-channel aggregates of the readable mirror as the library's removal
// and undo handle them. Used by one thread at a time.
class ChannelAggregates {
public:
    ChannelAggregates(std::shared_ptr<TranscriptMirror> mirror, QString root);

    // The items of `items` that belong to the channel of one of `others`: all
    // that a rebuild of those channels' aggregates reads.
    static std::vector<HistoryItem> sharingAChannel(
        const std::vector<HistoryItem>& items, const std::vector<HistoryItem>& others);
    // The distinct folder names of the items, in their order.
    static QStringList distinctFolderNames(const std::vector<HistoryItem>& items);

    // The names of `folderNames` whose channel has no item of `items`
    // without its text (a record file that could not be read): an aggregate
    // made now would drop that text from the channel, so the others' stay as
    // they are, each logged with the file.
    static QStringList withEveryText(const QStringList& folderNames, const std::vector<HistoryItem>& items);

    // The folder's existing aggregate when it is this folder's own. An
    // aggregate that names another channel (two channel names can sanitise to
    // one folder) is left alone: neither moved nor rewritten.
    std::optional<QString> own(const QString& folderName) const;
    // Rewrites the aggregates of the named folders from the items, skipping
    // foreign ones. Records in `rewritten` the aggregates that exist afterwards.
    bool rebuild(const QStringList& folderNames, const std::vector<HistoryItem>& items, QStringList* rewritten) const;

private:
    // Whether the aggregate at `existingPath` names this folder's channel;
    // logs the one it leaves alone.
    bool isOwn(const QString& existingPath, const QString& folderName) const;

    std::shared_ptr<TranscriptMirror> m_mirror;
    QString m_root;
};

} // namespace qm
