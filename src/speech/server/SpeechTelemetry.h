// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>

#include <exception>
#include <mutex>
#include <optional>

namespace qm {

// The usage events of the speech server side. Recording the events and naming
// a failure's short code belong to other parts of the application, which wire
// them in by overriding the two hooks; the defaults drop every event and name
// every failure "unknown" ("cancelled" for a cancellation). The engine-state
// ledger itself lives here: an engine's state is recorded only when it changes.
class SpeechTelemetry {
public:
    using Numbers = QHash<QString, double>;
    using Tags = QHash<QString, QString>;

    virtual ~SpeechTelemetry() = default;

    // Records one usage event; must return at once.
    virtual void record(const QString& name, const Numbers& numbers, const Tags& tags);
    // The short code of a failure for usage events.
    virtual QString failureCode(std::exception_ptr error) const;

    // Keeps the last state per engine name for the life of the object; a new
    // state records "engine.failed" (with `code`) or "engine.ready". Any thread.
    void recordEngineState(const QString& engine, const QString& state, const std::optional<QString>& code);
    // recordEngineState with "failed:" + the failure's code.
    void recordSetupFailure(const QString& engine, std::exception_ptr error);

    // The process-wide instance (until the application wires its own).
    static SpeechTelemetry& shared();

private:
    std::mutex m_mutex;
    QHash<QString, QString> m_lastStates;
};

} // namespace qm
