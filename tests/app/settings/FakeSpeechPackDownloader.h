// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "HeldCall.h"
#include "SpeechPackDownloader.h"
#include "support/Gate.h"

#include <QMap>
#include <QSet>

#include <mutex>
#include <stdexcept>
#include <string>

namespace qm::test {

// Speech packs on a pretend disk, by repository. Provisioning sends
// `reports`, then (when `holdProvision` is set) waits until the test releases
// it; it then throws `thrown` or `failure` when set, or ends with `outcome` (an installed
// pack is then on disk). The last progress callback is kept for late reports.
// A read of a repository in `slowReads` waits at `slowReadGate` until the test
// opens it, so reads can end out of order.
class FakeSpeechPackDownloader final : public SpeechPackDownloader {
public:
    using DownloadProgress = RegionalInstallFlights::DownloadProgress;

    QList<DownloadProgress> reports;
    bool holdProvision = false;
    std::string failure;
    std::exception_ptr thrown;
    QwenSpeechRegionalProvisioningOutcome outcome =
        QwenSpeechRegionalProvisioningOutcome::installed(QStringLiteral("/packs/pack"));

    QSet<QString> slowReads;
    Gate slowReadGate;

    bool isDownloaded(const Artifact& artifact) override
    {
        if (slowReads.contains(artifact.repository))
            slowReadGate.pass();
        std::lock_guard lock(m_mutex);
        ++m_answered[artifact.repository];
        return m_onDisk.contains(artifact.repository);
    }
    // How many reads of `artifact` have answered.
    int answeredReads(const Artifact& artifact)
    {
        std::lock_guard lock(m_mutex);
        return m_answered.value(artifact.repository);
    }
    QwenSpeechRegionalProvisioningOutcome provision(const Artifact& artifact, const Progress& progress,
                                                   std::stop_token token) override
    {
        for (const DownloadProgress& report : reports)
            progress(report);
        {
            std::lock_guard lock(m_mutex);
            m_asked.append(artifact.repository);
        }
        m_held.hold(progress, holdProvision, token);
        if (thrown)
            std::rethrow_exception(thrown);
        if (!failure.empty())
            throw std::runtime_error(failure);
        if (outcome.kind == QwenSpeechRegionalProvisioningOutcome::Kind::installed)
            putOnDisk(artifact);
        return outcome;
    }

    void putOnDisk(const Artifact& artifact)
    {
        std::lock_guard lock(m_mutex);
        m_onDisk.insert(artifact.repository);
    }
    QStringList asked()
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }
    void release() { m_held.release(); }
    void sendLateReport(const DownloadProgress& report) { m_held.sendLate(report); }

private:
    std::mutex m_mutex;
    QSet<QString> m_onDisk;
    QStringList m_asked;
    QMap<QString, int> m_answered;
    HeldCall<Progress> m_held;
};

} // namespace qm::test
