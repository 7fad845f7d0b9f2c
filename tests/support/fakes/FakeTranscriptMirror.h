// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/SanitizedFileName.h"
#include "library/FileError.h"
#include "library/TranscriptMirror.h"
#include "support/fakes/CallRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm::test {

// A small working mirror on disk: a readable copy is "<root>/<channel>/<source
// name>.txt" when a test made one, and a channel's aggregate is
// "<root>/<channel>/_All videos.txt" whose first line names its channel and whose
// other lines list the source names it was built from.
class FakeTranscriptMirror final : public TranscriptMirror, public CallRecorder {
public:
    explicit FakeTranscriptMirror(std::shared_ptr<QStringList> journal = {}) : CallRecorder("mirror", journal) {}

    bool failRebuild = false;

    static QString header(const QString& channelName) { return QStringLiteral("Channel: ") + channelName; }
    static QString channelFolder(const QString& channelName, const QString& root)
    {
        return root + QLatin1Char('/') + sanitizedFileName(channelName, 80);
    }
    static QString readablePath(const HistoryItem& item, const QString& root)
    {
        const QString folder = item.folderName ? channelFolder(*item.folderName, root) : root;
        return folder + QLatin1Char('/') + item.sourceName + QStringLiteral(".txt");
    }

    std::optional<QString> fileURL(const HistoryItem& item, const QString& root) override
    {
        const QString path = readablePath(item, root);
        return QFileInfo::exists(path) ? std::optional<QString>(path) : std::nullopt;
    }
    void update(const HistoryItem& item, const std::vector<HistoryItem>& folderItems) override
    {
        record(QStringLiteral("update(%1,%2)").arg(item.sourceName).arg(folderItems.size()));
    }
    bool aggregateMatches(const QString& aggregatePath, const QString& channelName) override
    {
        QFile file(aggregatePath);
        return file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readLine()).trimmed() == header(channelName);
    }
    void rebuildChannelAggregate(
        const QString& channelName, const std::vector<HistoryItem>& items, const QString& root) override
    {
        record(QStringLiteral("rebuild(%1,%2)").arg(channelName).arg(items.size()));
        const QString path = aggregatePath(channelName, root);
        if (failRebuild)
            throw FileError(FileError::Kind::fileWriteUnknown);
        if (QFileInfo::exists(path) && !aggregateMatches(path, channelName))
            throw FileError(FileError::Kind::fileWriteFileExists);
        if (items.empty()) {
            QFile::remove(path);
            return;
        }
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FileError(FileError::Kind::fileWriteUnknown);
        QStringList lines{header(channelName)};
        for (const HistoryItem& item : items)
            lines.append(item.sourceName);
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    QString aggregatePath(const QString& channelName, const QString& root) override
    {
        return channelFolder(channelName, root) + QStringLiteral("/_All videos.txt");
    }
};

} // namespace qm::test
