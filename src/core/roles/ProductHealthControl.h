// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "core/FeedbackErrorCode.h"
#include "core/roles/FeatureRole.h"

#include <QMap>

namespace qm {

// Product health and the local usage record, as the application object and
// the start-up steps reach them. Main thread only.
class ProductHealthControl : public FeatureRole {
public:
    // Starts the product-health checks of a launch.
    virtual void start() = 0;
    // Appends one local usage event (name, numbers, tags).
    virtual void recordTelemetryEvent(const QString& name, const QMap<QString, double>& numbers,
                                      const QMap<QString, QString>& tags) = 0;
    // A task the user started finished; kept only when the user consented to
    // usage records.
    virtual void reportTaskSucceeded(FeedbackContext context) = 0;
    // A model became ready (the models context); kept only when the user
    // consented to usage records.
    virtual void reportModelReady() = 0;
    // An operation failed; kept only when the user consented to diagnostics.
    virtual void reportOperationFailure(FeedbackContext context, FeedbackErrorCode code) = 0;
};

} // namespace qm
