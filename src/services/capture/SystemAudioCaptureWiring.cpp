// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/SystemAudioCaptureWiring.h"

#include "core/AppContext.h"
#include "services/capture/SystemAudioCaptureAttachment.h"
#include "services/capture/SystemAudioCaptureController.h"
#include "services/transcription/TranscriptionService.h"

namespace qm {

void wireSystemAudioCapture(AppContext& context)
{
    // The process's one controller, following the sound server's clients from
    // here on; finished recordings go to the transcription service's sample entry.
    context.systemAudio = std::make_shared<SystemAudioCaptureAttachment>(SystemAudioCaptureController::shared(),
                                                                         &TranscriptionService::shared());
}

} // namespace qm
