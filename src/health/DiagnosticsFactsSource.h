// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/DiagnosticsFacts.h"

#include <QString>

namespace qm {

class AdaptiveSetupControl;
class AdaptiveSetupController;
class ApplicationPackage;
class BetaTelemetry;
class TranscriptionService;

// Gathers the diagnostics report's facts from the running application: the
// package's version, the adaptive setup (its published state, and when a
// controller is given its hardware scan, plan and declined roles), the
// transcription service when one is given, the voice runtime, the settings and
// the technical record `record`. Main thread; what reads the disk is left for
// the worker that builds the report.
DiagnosticsFacts gatherDiagnosticsFacts(const QString& context, const ApplicationPackage& package,
                                        const AdaptiveSetupControl& setup, const AdaptiveSetupController* controller,
                                        const TranscriptionService* transcription, const BetaTelemetry& record);

} // namespace qm
