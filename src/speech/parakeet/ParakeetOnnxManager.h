// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrManager.h"

#include <QSet>
#include <QString>

#include <memory>
#include <mutex>

namespace qm {

class ParakeetOnnxRecognizer;

// The batch recogniser's manager over an ONNX pack: the bundle's front end
// (its preprocessor), encoder and decoder-joint graph (its decoder; the joint
// is the same graph) with the pack's vocabulary. Calls are serialised.
class ParakeetOnnxManager final : public BatchAsrManager {
public:
    ParakeetOnnxManager();
    ~ParakeetOnnxManager() override;

    // Throws ParakeetError 5 when a model of the bundle is missing or was not
    // loaded by this backend, 3 for an empty vocabulary.
    void prepare(const ParakeetModelBundle& bundle) override;
    void cleanup() override;
    std::unique_ptr<BatchAsrDecoderState> makeDecoderState(int decoderLayers) override;
    // The model finds the language itself; a hint only refuses a language
    // the bundle's model does not recognise, with ParakeetError 6. Throws
    // BatchAsrUnavailableError when not prepared.
    BatchAsrResult recognize(std::span<const float> samples, BatchAsrDecoderState& state,
                             std::optional<BatchAsrLanguage> language) override;

private:
    std::mutex m_mutex;
    std::unique_ptr<ParakeetOnnxRecognizer> m_recognizer;
    QSet<QString> m_languages;
};

} // namespace qm
