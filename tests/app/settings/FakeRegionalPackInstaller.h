// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HeldCall.h"
#include "RegionalPackInstaller.h"

#include <QStringList>

#include <atomic>

namespace qm::test {

// Regional packs on a pretend disk. An installation sends `messages` as
// progress, then (when `holdInstall` is set) waits until the test releases
// it or the job is stopped, and succeeds with `installSucceeds`; a success
// marks the pack installed. The last progress callback is kept, so a test can
// send a report after the installation ended, as a late engine hop does.
class FakeRegionalPackInstaller final : public RegionalPackInstaller {
public:
    static constexpr quint64 gib = quint64(1) << 30;

    std::atomic<bool> compactInstalled{false};
    std::atomic<bool> qualityInstalled{false};
    std::atomic<int> installs{0};
    std::atomic<int> readinessReads{0};
    quint64 memory = 32 * gib;
    bool installSucceeds = true;
    bool holdInstall = false;
    QStringList messages;

    // The packs this pretend build has pinned.
    bool compactReleased = true;
    bool qualityReleased = true;

    bool isReleased(GigaAMMultilingualMode mode) const override
    {
        return mode == GigaAMMultilingualMode::compact220M ? compactReleased : qualityReleased;
    }
    qint64 downloadBytes(GigaAMMultilingualMode mode) const override
    {
        return mode == GigaAMMultilingualMode::compact220M ? 157'286'400 : 1'610'612'736;
    }
    quint64 physicalMemoryBytes() const override { return memory; }
    bool isReady(GigaAMMultilingualMode mode) override
    {
        ++readinessReads;
        return mode == GigaAMMultilingualMode::compact220M ? compactInstalled.load() : qualityInstalled.load();
    }
    bool install(GigaAMMultilingualMode mode, const Progress& progress, std::stop_token token) override
    {
        ++installs;
        for (const QString& message : messages)
            progress(message);
        m_held.hold(progress, holdInstall, token);
        if (token.stop_requested() || !installSucceeds)
            return false;
        (mode == GigaAMMultilingualMode::compact220M ? compactInstalled : qualityInstalled) = true;
        return true;
    }

    void release() { m_held.release(); }
    // Sends a progress message through the last installation's callback.
    void sendLateProgress(const QString& message) { m_held.sendLate(message); }

private:
    HeldCall<Progress> m_held;
};

} // namespace qm::test
