// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrDecoderState.h"
#include "speech/parakeet/BatchAsrLanguage.h"
#include "speech/parakeet/BatchAsrResult.h"

#include <memory>
#include <optional>
#include <span>

namespace qm {

struct ParakeetModelBundle;

// The batch recogniser's manager: prepared once with a model bundle, then
// recognising whole buffers of 16 kHz mono samples. Its calls block and may
// come from any thread; the manager serialises them itself.
class BatchAsrManager {
public:
    virtual ~BatchAsrManager() = default;

    // Takes the bundle's models. Throws the backend's error.
    virtual void prepare(const ParakeetModelBundle& bundle) = 0;
    // Drops the models. Never fails.
    virtual void cleanup() = 0;
    // A fresh decoder state for one recognition. Throws the backend's error.
    virtual std::unique_ptr<BatchAsrDecoderState> makeDecoderState(int decoderLayers) = 0;
    // Text and confidence of the samples; no language lets the model detect it.
    // Throws the backend's error.
    virtual BatchAsrResult recognize(std::span<const float> samples, BatchAsrDecoderState& state,
                                     std::optional<BatchAsrLanguage> language) = 0;
};

} // namespace qm
