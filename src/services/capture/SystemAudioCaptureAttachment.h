// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SystemAudioCaptureControl.h"

namespace qm {

class TranscriptionControl;
class SystemAudioCaptureController;

// The start-up step that brings system-audio capture up: hands the capture
// controller it was given the transcription service, when the build has one.
// Main thread.
class SystemAudioCaptureAttachment final : public SystemAudioCaptureControl {
public:
    explicit SystemAudioCaptureAttachment(SystemAudioCaptureController& controller,
                                          TranscriptionControl* transcriber = nullptr)
        : m_controller(controller), m_transcriber(transcriber)
    {
    }

    void attach() override;

private:
    SystemAudioCaptureController& m_controller;
    TranscriptionControl* m_transcriber;
};

} // namespace qm
