// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/LinuxWhisperBackend.h"

#include "speech/whisper/WhisperUnavailableError.h"

namespace qm {

// Creation ends in this throw whatever the configuration or stop token, so callers never receive
// an engine pointer.
std::shared_ptr<WhisperEngine> LinuxWhisperBackend::create(const WhisperEngineConfiguration&, std::stop_token)
{
    throw WhisperUnavailableError();
}

} // namespace qm
