// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/ProductHealthControl.h"

namespace qm {

// No product health: nothing starts and no event is kept.
class NullProductHealthControl final : public NullRole<ProductHealthControl> {
public:
    NullProductHealthControl() : NullRole(QStringLiteral("Product health")) {}
    void start() override { noteUse(); }
    // The event name and both maps are unnamed parameters because they are dropped here: nothing
    // is queued or stored, so callers can report events without first checking that the feature
    // exists. The report methods below discard their arguments likewise.
    void recordTelemetryEvent(const QString&, const QMap<QString, double>&, const QMap<QString, QString>&) override
    {
        noteUse();
    }
    void reportTaskSucceeded(FeedbackContext) override { noteUse(); }
    void reportModelReady() override { noteUse(); }
    void reportOperationFailure(FeedbackContext, FeedbackErrorCode) override { noteUse(); }
};

} // namespace qm
