// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/capture/SystemAudioCaptureAttachment.h"

#include "services/capture/SystemAudioCaptureController.h"

namespace qm {

// Passes the pointer on as it is, null included when there is no service.
void SystemAudioCaptureAttachment::attach()
{
    m_controller.setTranscriber(m_transcriber);
}

} // namespace qm
