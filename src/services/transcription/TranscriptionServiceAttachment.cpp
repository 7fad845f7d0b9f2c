// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionServiceAttachment.h"

#include "services/transcription/TranscriptionService.h"

#include <thread>

namespace qm {

// Reads the selected model on the calling thread, then loads it on a detached thread with
// downloads off and calls `done` there once loading returns.
void TranscriptionServiceAttachment::prepareSpeechModel(std::function<void()> done)
{
    const QString model = m_service.state().currentModel;
    std::thread([service = &m_service, model, done = std::move(done)] {
        service->loadModel(model, false, false);
        done();
    }).detach();
}

} // namespace qm
