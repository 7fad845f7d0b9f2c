// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/BetaTelemetryHook.h"

namespace qm::MediaDownloader {

// Holds one process-wide recorder, empty until somebody assigns it through the returned reference.
BetaTelemetryRecorder& betaTelemetryRecorder()
{
    static BetaTelemetryRecorder recorder;
    return recorder;
}

} // namespace qm::MediaDownloader
