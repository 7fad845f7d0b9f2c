// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveSetupReporting.h"

#include <memory>

namespace qm {

class ProductHealthControl;

// The adaptive setup's reports on the product-health role: usage events as
// they are, a ready model as a succeeded task of the models context, and a
// failed setup operation under its product-health code in the onboarding
// context (a cancellation has no code and is not reported). Each report runs
// as its own main-thread task, so the caller never waits for the record.
class LiveAdaptiveSetupReporting final : public AdaptiveSetupReporting {
public:
    explicit LiveAdaptiveSetupReporting(std::shared_ptr<ProductHealthControl> productHealth);

    void recordEvent(const QString& name, const QMap<QString, double>& numbers,
                     const QMap<QString, QString>& tags) override;
    void reportModelReady() override;
    void reportOperationFailure(const std::exception_ptr& error) override;

private:
    std::shared_ptr<ProductHealthControl> m_productHealth;
};

} // namespace qm
