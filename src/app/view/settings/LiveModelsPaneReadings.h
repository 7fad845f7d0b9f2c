// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneReadings.h"

namespace qm {

// The models pane's readings on this computer. The local speech server does
// not run on Linux, so its readiness is false without any request to a port.
class LiveModelsPaneReadings final : public ModelsPaneReadings {
public:
    SpeechServerFiles speechServerFiles(bool largeRecognition, bool largeVoice) override;
    SpeechServerReadiness speechServerReadiness() override;
    bool isStreamingEngineLoaded() override;
    bool streamingEngineFilesVerified() override;
    bool isRegionalPackInstalled(bool large) override;
    quint64 physicalMemoryBytes() override;
};

} // namespace qm
