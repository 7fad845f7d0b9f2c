// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/mainwindow/JobTelemetry.h"

#include "app/view/mainwindow/UsageConsent.h"
#include "base/MainThread.h"
#include "core/roles/ProductHealthControl.h"
#include "core/settings/SettingsKeys.h"
#include "services/transcription/TranscriptionStatus.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace qm {

// Gathers the durations and tags of job events and passes them to product health. Tags and media
// length are read from the settings and the transcription status at the moment of the call, so
// they describe the state at that time, not at the job's start. The status, settings and clock are
// held by reference and must outlive this object.
JobTelemetry::JobTelemetry(std::shared_ptr<ProductHealthControl> health, TranscriptionStatus& status,
                           UserDefaults& defaults, Clock& clock)
    : m_health(std::move(health)), m_status(status), m_defaults(defaults), m_clock(clock)
{
}

// For example, 2.25 becomes 22.5, rounds to 23 and gives 2.3, while -3 is first raised to 0.
double JobTelemetry::roundedSeconds(double seconds)
{
    // std::round takes halves away from zero.
    return std::round(std::max(seconds, 0.0) * 10.0) / 10.0;
}

double JobTelemetry::secondsSince(Clock::TimePoint start) const
{
    return roundedSeconds(std::chrono::duration<double>(m_clock.now() - start).count());
}

double JobTelemetry::lastMediaSeconds() const
{
    // Works on one local state, so the empty check and the read of the last segment see the same
    // list.
    const TranscriptionState state = m_status.state();
    if (state.latestSegments.empty())
        return 0;
    return roundedSeconds(static_cast<double>(state.latestSegments.back().end));
}

QMap<QString, QString> JobTelemetry::tags(const QString& source, const std::optional<QString>& code) const
{
    QMap<QString, QString> tags{
        {u"source"_qs, source},
        {u"engine"_qs, SettingsKeys::transcriptionEngineRaw.read(m_defaults)},
        {u"model"_qs, m_status.state().currentModel},
    };
    // Without a code the tag is left out altogether, not sent empty.
    if (code)
        tags.insert(u"code"_qs, *code);
    return tags;
}

void JobTelemetry::record(const QString& name, const Numbers& numbers, const QMap<QString, QString>& tags) const
{
    // The task holds its own share of product health and copies of the arguments, so it does not
    // depend on this object still existing when it runs.
    postToMainThread([health = m_health, name, numbers, tags] { health->recordTelemetryEvent(name, numbers, tags); });
}

void JobTelemetry::reportSucceeded() const
{
    // Checked before posting, so without consent no task is queued.
    if (!hasUsageConsent(m_defaults))
        return;
    postToMainThread([health = m_health] { health->reportTaskSucceeded(FeedbackContext::transcription); });
}

void JobTelemetry::reportEngineFailure() const
{
    m_health->reportOperationFailure(FeedbackContext::transcription, FeedbackErrorCode::engineFailed);
}

} // namespace qm
