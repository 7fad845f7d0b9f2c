// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/TranscriptFileReveal.h"
#include "support/fakes/CallRecorder.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <mutex>

namespace qm::test {

// The items listed in `withFile` have a readable file; records
// "transcriptFiles.reveal(<source name>)". Asked from any thread.
class FakeTranscriptFileReveal final : public TranscriptFileReveal, public CallRecorder {
public:
    explicit FakeTranscriptFileReveal(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("transcriptFiles", journal)
    {
    }

    void setHasFile(const QUuid& id, bool has)
    {
        const std::lock_guard guard(m_lock);
        if (has)
            m_withFile.insert(id);
        else
            m_withFile.remove(id);
    }
    bool hasReadableFile(const HistoryItem& item) override
    {
        const std::lock_guard guard(m_lock);
        ++m_asked[item.id];
        return m_withFile.contains(item.id);
    }
    // How often whether `id` has a readable file was asked.
    int timesAsked(const QUuid& id)
    {
        const std::lock_guard guard(m_lock);
        return m_asked.value(id);
    }
    void reveal(const HistoryItem& item) override { record(QStringLiteral("reveal(%1)").arg(item.sourceName)); }

private:
    std::mutex m_lock;
    QSet<QUuid> m_withFile;
    QHash<QUuid, int> m_asked;
};

} // namespace qm::test
