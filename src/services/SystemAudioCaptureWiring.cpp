// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/SystemAudioCaptureWiring.h"

#include "core/AppContext.h"
#include "services/SystemAudioCaptureAttachment.h"
#include "services/transcription/TranscriptionService.h"

namespace qm {

void wireSystemAudioCapture(AppContext& context)
{
    // Finished recordings go to the transcription service's sample entry.
    context.systemAudio = std::make_shared<SystemAudioCaptureAttachment>(&TranscriptionService::shared());
}

} // namespace qm
