// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionTelemetry.h"

#include "services/transcription/NullUsageEvents.h"
#include "models/adaptive/TelemetryFailureCode.h"

namespace qm {

namespace {

template <typename Value>
QMap<QString, Value> sorted(const QHash<QString, Value>& values)
{
    QMap<QString, Value> map;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace

TranscriptionTelemetry::TranscriptionTelemetry(std::shared_ptr<UsageEvents> events)
    : m_events(events ? std::move(events) : std::make_shared<NullUsageEvents>())
{
}

void TranscriptionTelemetry::record(const QString& name, const Numbers& numbers, const Tags& tags)
{
    m_events->record(name, sorted(numbers), sorted(tags));
}

QString TranscriptionTelemetry::failureCode(std::exception_ptr error) const
{
    return telemetryFailureCode(error);
}

} // namespace qm
