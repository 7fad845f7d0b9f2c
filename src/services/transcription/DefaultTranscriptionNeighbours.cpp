// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/DefaultTranscriptionNeighbours.h"

#include "models/adaptive/AdaptiveModelSpec.h"
#include "models/adaptive/TelemetryFailureCode.h"
#include "services/transcription/UsageEvents.h"
#include "services/transcription/WhisperModelSizes.h"

namespace qm {

// Links the transcription code to the rest of the application by plain forwarding: pins come from
// the model specs, failure codes and free space from shared functions, and both engine states and
// usage events go through the one telemetry member. That member is the only state held here, and
// it takes over the events pointer, which may be null.
DefaultTranscriptionNeighbours::DefaultTranscriptionNeighbours(std::shared_ptr<UsageEvents> events)
    : m_telemetry(std::move(events))
{
}

// Only the repository and revision leave the spec. A model without a pinned spec gives none, so
// the caller has to handle that case.
std::optional<TranscriptionNeighbours::PinnedSnapshot> DefaultTranscriptionNeighbours::pinnedSnapshot(
    const QString& model) const
{
    const auto spec = AdaptiveModelSpec::pinnedSpec(model);
    if (!spec)
        return std::nullopt;
    return PinnedSnapshot{spec->repository, spec->revision};
}

QString DefaultTranscriptionNeighbours::failureCode(const std::exception_ptr& error) const
{
    return telemetryFailureCode(error);
}

void DefaultTranscriptionNeighbours::recordEngineStatus(const QString& engine, const QString& status,
                                                        const std::optional<QString>& code)
{
    m_telemetry.recordEngineStatus(engine, status, code);
}

void DefaultTranscriptionNeighbours::recordEvent(const QString& name, const QMap<QString, double>& numbers,
                                                 const QMap<QString, QString>& tags)
{
    // Telemetry takes its own container types, so both maps are copied entry by entry. Empty maps
    // give empty containers and the event is still passed on.
    TranscriptionTelemetry::Numbers n;
    for (auto it = numbers.begin(); it != numbers.end(); ++it)
        n.insert(it.key(), it.value());
    TranscriptionTelemetry::Tags t;
    for (auto it = tags.begin(); it != tags.end(); ++it)
        t.insert(it.key(), it.value());
    m_telemetry.record(name, n, t);
}

std::optional<qint64> DefaultTranscriptionNeighbours::availableBytes(const QString& path) const
{
    return WhisperModelSizes::availableBytes(path);
}

} // namespace qm
