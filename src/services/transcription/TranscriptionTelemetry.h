// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/server/SpeechTelemetry.h"

#include <memory>

namespace qm {

class UsageEvents;

// The transcription service's usage events: recorded through `UsageEvents`,
// with failures named by `telemetryFailureCode`. One instance lives as long
// as the service (the whole process), and with it the engine-status ledger.
class TranscriptionTelemetry final : public SpeechTelemetry {
public:
    // None: events are dropped.
    explicit TranscriptionTelemetry(std::shared_ptr<UsageEvents> events = nullptr);

    void record(const QString& name, const Numbers& numbers, const Tags& tags) override;
    QString failureCode(std::exception_ptr error) const override;

    // Keeps the last status per engine; a status that differs from the kept
    // one records "engine.failed" {engine, code} when a code is given, else
    // "engine.ready" {engine}. The same status twice records nothing.
    void recordEngineStatus(const QString& engine, const QString& status, const std::optional<QString>& code)
    {
        recordEngineState(engine, status, code);
    }

private:
    std::shared_ptr<UsageEvents> m_events;
};

} // namespace qm
