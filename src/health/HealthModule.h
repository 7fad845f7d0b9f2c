// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class BetaTelemetry;
class CrashReporter;
class HelpWindow;
class ProductHealth;

// The health area's long-lived objects, as the application object and the
// areas above it receive them: product health (its queue, consents and
// deliveries), the local technical record, the crash reporter and the Help &
// Feedback window.
struct HealthModule {
    ProductHealth& productHealth;
    BetaTelemetry& technicalRecord;
    CrashReporter& crashReporter;
    HelpWindow& helpWindow;
};

} // namespace qm
