// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/transcription/TranscriptionNeighbours.h"
#include "services/transcription/TranscriptionTelemetry.h"

#include <memory>

namespace qm {

class UsageEvents;

// The neighbours of the running application: the adaptive catalog's pins,
// the service's telemetry (failure codes, engine states, usage events) and the
// volume's free space.
class DefaultTranscriptionNeighbours final : public TranscriptionNeighbours {
public:
    // None: usage events are dropped.
    explicit DefaultTranscriptionNeighbours(std::shared_ptr<UsageEvents> events = nullptr);

    std::optional<PinnedSnapshot> pinnedSnapshot(const QString& model) const override;
    QString failureCode(const std::exception_ptr& error) const override;
    void recordEngineStatus(const QString& engine, const QString& status, const std::optional<QString>& code) override;
    void recordEvent(const QString& name, const QMap<QString, double>& numbers,
                     const QMap<QString, QString>& tags) override;
    std::optional<qint64> availableBytes(const QString& path) const override;

private:
    TranscriptionTelemetry m_telemetry;
};

} // namespace qm
