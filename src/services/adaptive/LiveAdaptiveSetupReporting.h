// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveSetupReporting.h"
#include "platform/UserDefaults.h"

#include <functional>
#include <memory>

namespace qm {

class ProductHealthControl;

// The adaptive setup's reports on the product-health role: usage events as
// they are, a ready model through the product-health reporters, and a failed
// setup operation under its product-health code in the onboarding context (a
// cancellation has no code and is not reported). The reporters read the
// consents from `defaults`. Product health is looked up at each report: the
// setup is wired before product health is. Each report runs as its own main-thread task, so
// the caller never waits for the record.
class LiveAdaptiveSetupReporting final : public AdaptiveSetupReporting {
public:
    using HealthLookup = std::function<std::shared_ptr<ProductHealthControl>()>;
    explicit LiveAdaptiveSetupReporting(HealthLookup productHealth,
                                        const UserDefaults& defaults = UserDefaults::standard());

    void recordEvent(const QString& name, const QMap<QString, double>& numbers,
                     const QMap<QString, QString>& tags) override;
    void reportModelReady() override;
    void reportOperationFailure(const std::exception_ptr& error) override;

private:
    HealthLookup m_productHealth;
    const UserDefaults& m_defaults;
};

} // namespace qm
