// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/LiveAdaptiveSetupReporting.h"

#include "base/MainThread.h"
#include "core/ProductHealthReporters.h"
#include "core/roles/ProductHealthControl.h"
#include "services/transcription/FeedbackErrorCodeOf.h"

namespace qm {

// Passes the adaptive setup's events, ready models and failures on to product health, which is
// looked up in the calling thread when there is something to report. The defaults are held by
// reference and must outlive this object.
LiveAdaptiveSetupReporting::LiveAdaptiveSetupReporting(HealthLookup productHealth,
                                                       const UserDefaults& defaults)
    : m_productHealth(std::move(productHealth)), m_defaults(defaults)
{
}

void LiveAdaptiveSetupReporting::recordEvent(const QString& name, const QMap<QString, double>& numbers,
                                             const QMap<QString, QString>& tags)
{
    // The task owns copies of its data and a share of product health, because the caller's
    // references may be gone when it runs.
    postToMainThread([health = m_productHealth(), name, numbers, tags] {
        health->recordTelemetryEvent(name, numbers, tags);
    });
}

void LiveAdaptiveSetupReporting::reportModelReady()
{
    qm::reportModelReady(m_productHealth(), m_defaults);
}

void LiveAdaptiveSetupReporting::reportOperationFailure(const std::exception_ptr& error)
{
    const std::optional<FeedbackErrorCode> code = feedbackErrorCode(error);
    if (!code)
        return;
    qm::reportOperationFailure(m_productHealth(), FeedbackContext::onboarding, *code, m_defaults);
}

} // namespace qm
