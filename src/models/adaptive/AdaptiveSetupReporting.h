// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

#include <exception>

namespace qm {

// Where the adaptive setup reports: local usage events and product health.
// Main thread; every call returns at once and never fails the caller.
class AdaptiveSetupReporting {
public:
    virtual ~AdaptiveSetupReporting() = default;
    virtual void recordEvent(const QString& name, const QMap<QString, double>& numbers,
                             const QMap<QString, QString>& tags) = 0;
    // A model became ready (product health, "models" context).
    virtual void reportModelReady() = 0;
    // A setup operation failed (product health, "onboarding" context), when
    // the error has a product-health code; a cancellation never does.
    virtual void reportOperationFailure(const std::exception_ptr& error) = 0;
};

// Reports nowhere.
class NullAdaptiveSetupReporting final : public AdaptiveSetupReporting {
public:
    void recordEvent(const QString&, const QMap<QString, double>&, const QMap<QString, QString>&) override {}
    void reportModelReady() override {}
    void reportOperationFailure(const std::exception_ptr&) override {}
};

} // namespace qm
