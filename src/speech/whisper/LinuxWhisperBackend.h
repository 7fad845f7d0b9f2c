// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/whisper/WhisperEngineBackend.h"

namespace qm {

// The Whisper-family engine's back end on Linux: its runtime exists only on
// the original platform, so the engine is reported unavailable and creating
// one fails with WhisperUnavailableError.
class LinuxWhisperBackend final : public WhisperEngineBackend {
public:
    bool isAvailable() const override { return false; }
    std::shared_ptr<WhisperEngine> create(const WhisperEngineConfiguration& configuration,
                                          std::stop_token token) override;
};

} // namespace qm
