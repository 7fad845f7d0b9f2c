// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/SystemAudioCaptureAttachment.h"

#include "services/SystemAudioCaptureController.h"

namespace qm {

// Passes the stored transcriber to the shared capture controller, which happens only when attach()
// is called.
void SystemAudioCaptureAttachment::attach()
{
    SystemAudioCaptureController::shared().setTranscriber(m_transcriber);
}

} // namespace qm
