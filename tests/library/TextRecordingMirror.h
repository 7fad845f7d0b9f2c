// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/fakes/FakeTranscriptMirror.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

namespace qm::test {

// Records the texts the readable copies and aggregates are made of, and
// otherwise does what the fake mirror does.
class TextRecordingMirror : public TranscriptMirror {
public:
    QStringList texts;
    FakeTranscriptMirror fake;
    bool updatedOnTheMainThread = false;
    int updates = 0;

    std::optional<QString> fileURL(const HistoryItem& item, const QString& root) override
    {
        return fake.fileURL(item, root);
    }
    void update(const HistoryItem& item, const std::vector<HistoryItem>& folderItems) override
    {
        ++updates;
        updatedOnTheMainThread = updatedOnTheMainThread || QThread::currentThread() == QCoreApplication::instance()->thread();
        texts.append(item.text);
        for (const HistoryItem& listed : folderItems)
            texts.append(listed.text);
        fake.update(item, folderItems);
    }
    bool aggregateMatches(const QString& aggregatePath, const QString& channelName) override
    {
        return fake.aggregateMatches(aggregatePath, channelName);
    }
    void rebuildChannelAggregate(
        const QString& channelName, const std::vector<HistoryItem>& items, const QString& root) override
    {
        for (const HistoryItem& listed : items)
            texts.append(listed.text);
        fake.rebuildChannelAggregate(channelName, items, root);
    }
    QString aggregatePath(const QString& channelName, const QString& root) override
    {
        return fake.aggregatePath(channelName, root);
    }
};

} // namespace qm::test
