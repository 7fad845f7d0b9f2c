// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/whisper/WhisperEngineConfiguration.h"

#include <memory>
#include <stop_token>

namespace qm {

class WhisperEngine;

// What creates Whisper-family engines on this platform.
class WhisperEngineBackend {
public:
    virtual ~WhisperEngineBackend() = default;

    // Whether this platform can run the engine at all.
    virtual bool isAvailable() const = 0;
    // Creates and loads an engine from verified local files. A first creation
    // may compile the models and take minutes; it blocks, honours `token` where
    // the engine allows it and throws on failure.
    virtual std::shared_ptr<WhisperEngine> create(const WhisperEngineConfiguration& configuration,
                                                  std::stop_token token) = 0;
};

} // namespace qm
