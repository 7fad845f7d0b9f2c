// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechTelemetry.h"

#include "base/CancellationError.h"

namespace qm {

// Drops events by default and keeps a ledger per engine, so that a repeated state makes no second
// event. A setup failure becomes the state "failed:" plus its code, so a change from one failure
// code to another is still recorded.
void SpeechTelemetry::record(const QString&, const Numbers&, const Tags&)
{
}

QString SpeechTelemetry::failureCode(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return u"cancelled"_qs;
    } catch (...) {
        return u"unknown"_qs;
    }
}

void SpeechTelemetry::recordEngineState(const QString& engine, const QString& state, const std::optional<QString>& code)
{
    {
        const std::lock_guard lock(m_mutex);
        const auto last = m_lastStates.constFind(engine);
        if (last != m_lastStates.constEnd() && *last == state)
            return;
        m_lastStates.insert(engine, state);
    }
    // The mutex is released by now, so a slow or re-entrant override of record() cannot block or
    // deadlock the ledger.
    if (code)
        record(u"engine.failed"_qs, {}, {{u"engine"_qs, engine}, {u"code"_qs, *code}});
    else
        record(u"engine.ready"_qs, {}, {{u"engine"_qs, engine}});
}

void SpeechTelemetry::recordSetupFailure(const QString& engine, std::exception_ptr error)
{
    const QString code = failureCode(error);
    recordEngineState(engine, u"failed:"_qs + code, code);
}

SpeechTelemetry& SpeechTelemetry::shared()
{
    static SpeechTelemetry telemetry;
    return telemetry;
}

} // namespace qm
