// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/ProductHealthControl.h"
#include "support/fakes/CallRecorder.h"

#include <tuple>
#include <utility>

namespace qm::test {

// Collects health reports in memory for a test to inspect. Each report stores its arguments or
// raises a counter before the bare method name is recorded, so the journal gives the order of
// calls and the fields give their content. Nothing here empties those fields between calls.
class FakeProductHealthControl final : public ProductHealthControl, public CallRecorder {
public:
    explicit FakeProductHealthControl(std::shared_ptr<QStringList> journal = {})
        : CallRecorder("productHealth", journal)
    {
    }
    using Event = std::tuple<QString, QMap<QString, double>, QMap<QString, QString>>;
    // Repeated events stay separate entries in call order; their numbers are not merged or summed.
    QList<Event> events;

    void start() override { record("start"); }
    void recordTelemetryEvent(const QString& name, const QMap<QString, double>& numbers,
                              const QMap<QString, QString>& tags) override
    {
        events.append({name, numbers, tags});
        record("recordTelemetryEvent");
    }
    QList<FeedbackContext> succeeded;
    QList<std::pair<FeedbackContext, FeedbackErrorCode>> failures;
    void reportTaskSucceeded(FeedbackContext context) override
    {
        succeeded.append(context);
        record("reportTaskSucceeded");
    }
    // A count is enough here, since the report has no arguments to keep.
    int modelsReady = 0;
    void reportModelReady() override
    {
        ++modelsReady;
        record("reportModelReady");
    }
    void reportOperationFailure(FeedbackContext context, FeedbackErrorCode code) override
    {
        failures.append({context, code});
        record("reportOperationFailure");
    }
};

} // namespace qm::test
