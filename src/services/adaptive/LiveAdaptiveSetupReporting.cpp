// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/adaptive/LiveAdaptiveSetupReporting.h"

#include "base/MainThread.h"
#include "core/roles/ProductHealthControl.h"
#include "services/transcription/FeedbackErrorCodeOf.h"

namespace qm {

LiveAdaptiveSetupReporting::LiveAdaptiveSetupReporting(std::shared_ptr<ProductHealthControl> productHealth)
    : m_productHealth(std::move(productHealth))
{
}

void LiveAdaptiveSetupReporting::recordEvent(const QString& name, const QMap<QString, double>& numbers,
                                             const QMap<QString, QString>& tags)
{
    postToMainThread([health = m_productHealth, name, numbers, tags] {
        health->recordTelemetryEvent(name, numbers, tags);
    });
}

void LiveAdaptiveSetupReporting::reportModelReady()
{
    postToMainThread([health = m_productHealth] { health->reportTaskSucceeded(FeedbackContext::models); });
}

void LiveAdaptiveSetupReporting::reportOperationFailure(const std::exception_ptr& error)
{
    const std::optional<FeedbackErrorCode> code = feedbackErrorCode(error);
    if (!code)
        return;
    postToMainThread([health = m_productHealth, code = *code] {
        health->reportOperationFailure(FeedbackContext::onboarding, code);
    });
}

} // namespace qm
