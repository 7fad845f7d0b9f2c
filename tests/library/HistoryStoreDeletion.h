// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HistoryStoreFixture.h"

#include <vector>

namespace qm::test {

// A channel of three results with readable copies and an aggregate, and one
// loose result.
class HistoryStoreDeletion : public HistoryStoreFixture {
protected:
    void SetUp() override
    {
        for (const char* name : {"one", "two", "three"})
            channel.push_back(stored(item(name, channel.size() * 60 + 60, QStringLiteral("Talks")), true));
        loose = stored(item("loose", 0), true);
        mirror->rebuildChannelAggregate(QStringLiteral("Talks"), channel, mirrorRoot);
        aggregate = mirror->aggregatePath(QStringLiteral("Talks"), mirrorRoot);
        mirror->clearCalls();
    }
    // The channel and its files as SetUp makes them, with nothing else in the
    // record folder, the mirror or the Trash.
    void SetUpChannelAgain()
    {
        for (const QString& folder : {directory, mirrorRoot, trash})
            QDir(folder).removeRecursively();
        channel.clear();
        SetUp();
    }
    QString recordOf(const HistoryItem& result) const { return historyfile::filePath(directory, result.id); }
    QString readableOf(const HistoryItem& result) const { return FakeTranscriptMirror::readablePath(result, mirrorRoot); }

    std::vector<HistoryItem> channel;
    HistoryItem loose;
    QString aggregate;
};

} // namespace qm::test
