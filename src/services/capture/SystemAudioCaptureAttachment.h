// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SystemAudioCaptureControl.h"

namespace qm {

class SampleTranscriber;

// The start-up step that brings system-audio capture up: creates the shared
// capture controller (which starts following the sound server's clients) and
// hands it the transcription service, when the build has one. Main thread.
class SystemAudioCaptureAttachment final : public SystemAudioCaptureControl {
public:
    explicit SystemAudioCaptureAttachment(SampleTranscriber* transcriber = nullptr) : m_transcriber(transcriber) {}

    void attach() override;

private:
    SampleTranscriber* m_transcriber;
};

} // namespace qm
