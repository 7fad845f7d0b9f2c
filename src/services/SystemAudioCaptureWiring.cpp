// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/SystemAudioCaptureWiring.h"

#include "core/AppContext.h"
#include "services/SystemAudioCaptureAttachment.h"

namespace qm {

void wireSystemAudioCapture(AppContext& context)
{
    context.systemAudio = std::make_shared<SystemAudioCaptureAttachment>();
}

} // namespace qm
