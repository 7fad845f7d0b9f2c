// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneReadings.h"

#include <QString>
#include <QStringList>

#include <mutex>

namespace qm::test {

// Readings a test sets, each call recorded by name (workers call from their
// own threads).
class FakeModelsPaneReadings final : public ModelsPaneReadings {
public:
    SpeechServerFiles speechServerFiles(bool largeRecognition, bool largeVoice) override
    {
        record(QStringLiteral("files %1 %2").arg(largeRecognition ? u"large" : u"compact",
                                                 largeVoice ? u"large" : u"compact"));
        return files;
    }
    SpeechServerReadiness speechServerReadiness() override
    {
        record(QStringLiteral("server status"));
        return readiness;
    }
    bool isStreamingEngineLoaded() override
    {
        record(QStringLiteral("streaming loaded"));
        return streamingLoaded;
    }
    bool streamingEngineFilesVerified() override
    {
        record(QStringLiteral("streaming files"));
        return streamingFiles;
    }
    bool isRegionalPackInstalled(bool large) override
    {
        record(large ? QStringLiteral("regional large") : QStringLiteral("regional compact"));
        return large ? largePack : compactPack;
    }
    quint64 physicalMemoryBytes() override { return memory; }

    QStringList calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    int count(const QString& call) const { return int(calls().count(call)); }
    void clearCalls()
    {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    SpeechServerFiles files;
    SpeechServerReadiness readiness;
    bool streamingLoaded = false;
    bool streamingFiles = false;
    bool compactPack = false;
    bool largePack = false;
    quint64 memory = quint64(32) << 30;

private:
    void record(const QString& call)
    {
        std::lock_guard lock(m_mutex);
        m_calls << call;
    }
    mutable std::mutex m_mutex;
    QStringList m_calls;
};

} // namespace qm::test
