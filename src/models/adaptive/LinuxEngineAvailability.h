// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveEngineAvailability.h"

namespace qm {

// The engines of this Linux build: the Whisper-family engine runs through
// whisper.cpp where the processor has the instructions it is built for and the
// manifest releases its packs; the
// local language model runs through llama.cpp where its model has a pinned
// GGUF file; the local speech server does not exist here yet; the
// ONNX models run when this build carries their pinned files; the system
// recogniser runs when its English model is installed. The facts are read
// once by whoever builds this (they need the speech area).
class LinuxEngineAvailability final : public AdaptiveEngineAvailability {
public:
    struct Facts {
        bool gigaAMPinned = false;        // every GigaAM v3 file has a size and digest
        bool supertonicPinned = false;    // a released voice pack and its pins
        bool systemSpeechModelPresent = false; // pocketsphinx's en-US model is installed
        bool whisperRuns = false;              // whisper.cpp runs on this processor
        bool whisperPinned = false;            // the manifest releases the Whisper packs
        bool languageModelPinned = false;      // the manifest releases the language models' GGUF packs
    };

    explicit LinuxEngineAvailability(Facts facts) : m_facts(facts) {}

    std::optional<QString> unavailableReason(const AdaptiveModelSpec& model) const override;

private:
    Facts m_facts;
};

} // namespace qm
