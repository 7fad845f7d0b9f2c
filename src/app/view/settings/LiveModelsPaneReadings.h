// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneReadings.h"

namespace qm {

class NemotronStreamEngine;

// The models pane's readings on this computer. The local speech server does
// not run on Linux, so its readiness is false without any request to a port.
class LiveModelsPaneReadings final : public ModelsPaneReadings {
public:
    // `nemotron` is the speech area's streaming recogniser; it must outlive this object.
    explicit LiveModelsPaneReadings(NemotronStreamEngine& nemotron) : m_nemotron(nemotron) {}

    SpeechServerFiles speechServerFiles(bool largeRecognition, bool largeVoice) override;
    SpeechServerReadiness speechServerReadiness() override;
    bool isStreamingEngineLoaded() override;
    bool streamingEngineFilesVerified() override;
    bool isRegionalPackInstalled(bool large) override;
    quint64 physicalMemoryBytes() override;

private:
    NemotronStreamEngine& m_nemotron;
};

} // namespace qm
