// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/DiagnosticsFacts.h"

#include <QString>

namespace qm {

class AdaptiveSetupControl;
class BetaTelemetry;
class TranscriptionService;

// Gathers the diagnostics report's facts from the running application: the
// adaptive setup (its published state, and the controller's hardware scan,
// plan and declined roles), the transcription service when one is given, the
// voice runtime, the settings and the technical record `record`. Main
// thread; what reads the disk is left for the worker that builds the report.
DiagnosticsFacts gatherDiagnosticsFacts(const QString& context, const AdaptiveSetupControl& setup,
                                        const TranscriptionService* transcription, const BetaTelemetry& record);

} // namespace qm
