// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/TranscriptMirror.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

class FileManager;

// The readable mirror of the library under Documents: one text file for every
// file or link transcript of at least 100 words, numbered within a channel's
// folder, and per channel one "_All videos.txt" holding all its videos.
// Channel numbers are handed out under a lock, so two writes into one channel
// at the same time get different numbers; nothing else is shared.
class TranscriptWriter final : public TranscriptMirror {
public:
    struct Dependencies {
        QString root;                      // the mirror root, "<Documents>/Quillmarsh/History"
        std::function<QDateTime()> now;    // default: the current time (the aggregates' "Generated:")
        FileManager* fileManager = nullptr; // default: FileManager::desktop()
    };

    explicit TranscriptWriter(Dependencies dependencies);

    // The writer the output area's composition root made for the process,
    // over the library store's mirror root (see OutputObjects).
    static std::shared_ptr<TranscriptWriter> shared();

    const QString& root() const { return m_root; }

    // Writes the readable file of a new item and adds it to its channel's
    // aggregate. The file's path, or nothing when the item does not qualify
    // or the file could not be written.
    std::optional<QString> write(const HistoryItem& item);
    // Brings the mirror in line with an edited item; `folderItems` are all the
    // library items of its channel. The readable file's path, or nothing when
    // the item no longer has one.
    std::optional<QString> updateFile(const HistoryItem& item, const std::vector<HistoryItem>& folderItems);
    // Whether the file is the item's readable file (by its id line, or for
    // older files by its creation time).
    static bool fileMatches(const HistoryItem& item, const QString& path);
    // Writes UTF-8 text atomically; false after a logged failure.
    static bool writeText(const QString& path, const QString& text);
    // The next file number of the channel: one past the last number handed out
    // in this run, or the highest number among the folder's names.
    int nextFileNumber(const QUuid& channelID, const QString& channelFolder);
    // Rebuilds the channel's aggregate under the root, logging a failure.
    void refreshChannelAggregate(const QString& channelName, const std::vector<HistoryItem>& items);

    // Selects the item's readable file in the file manager; else opens its
    // channel's folder when that exists; else the mirror root.
    void revealTranscriptFile(const HistoryItem& item);
    // Creates the mirror root when missing and opens it.
    void openHistoryFolder();

    // The mirror role of the library store.
    std::optional<QString> fileURL(const HistoryItem& item, const QString& root) override;
    // Lists each folder once for all the items. A copy under a linked root or
    // channel folder is not looked for: the mirror never follows such a link.
    std::vector<std::optional<QString>> fileURLs(const std::vector<HistoryItem>& items, const QString& root) override;
    std::vector<QStringList> copyCandidates(const std::vector<HistoryItem>& items, const QString& root) override;
    bool isCopyOf(const HistoryItem& item, const QString& path) override { return fileMatches(item, path); }
    void update(const HistoryItem& item, const std::vector<HistoryItem>& folderItems) override;
    bool aggregateMatches(const QString& aggregatePath, const QString& channelName) override;
    void rebuildChannelAggregate(
        const QString& channelName, const std::vector<HistoryItem>& items, const QString& root) override;
    QString aggregatePath(const QString& channelName, const QString& root) override;

private:
    struct Written {
        QString path;
        bool ok = false;
        int number = 0; // the channel number handed out; 0 without a channel
    };
    Written writeReadableFile(const HistoryItem& item);
    void appendToChannelAggregate(const QString& channelFolder, const QString& channelName, const HistoryItem& item,
        int number);
    QDateTime now() const;

    QString m_root;
    std::function<QDateTime()> m_now;
    FileManager* m_fileManager;
    std::mutex m_indexLock;
    QHash<QUuid, int> m_indexMap; // last number handed out per channel in this run
};

} // namespace qm
