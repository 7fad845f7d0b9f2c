// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetOnnxManager.h"

#include "speech/parakeet/BatchAsrUnavailableError.h"
#include "speech/parakeet/ParakeetError.h"
#include "speech/parakeet/ParakeetModelBundle.h"
#include "speech/parakeet/ParakeetOnnxModel.h"
#include "speech/parakeet/ParakeetOnnxRecognizer.h"

namespace qm {

namespace {

// The recogniser keeps its own recurrent state per chunk; this one only
// stands for the recognition it was made for.
class OnnxDecoderState final : public BatchAsrDecoderState {};

// The cast yields null both for a null model and for one of another backend, so both end in the
// same error as a model without a session.
std::shared_ptr<OnnxSession> sessionOf(const std::shared_ptr<const BatchAsrModel>& model)
{
    const auto onnx = std::dynamic_pointer_cast<const ParakeetOnnxModel>(model);
    if (!onnx || !onnx->session())
        throw ParakeetError::unexpectedModelShape();
    return onnx->session();
}

} // namespace

ParakeetOnnxManager::ParakeetOnnxManager() = default;
ParakeetOnnxManager::~ParakeetOnnxManager() = default;

void ParakeetOnnxManager::prepare(const ParakeetModelBundle& bundle)
{
    ParakeetOnnxRecognizer::Sessions sessions{sessionOf(bundle.preprocessor), sessionOf(bundle.encoder),
                                              sessionOf(bundle.decoder)};
    // Built before the lock is taken: if a session is missing or the vocabulary is empty, the
    // exception leaves the earlier recogniser and its languages in place.
    auto recognizer = std::make_unique<ParakeetOnnxRecognizer>(std::move(sessions), bundle.vocabulary);
    std::lock_guard lock(m_mutex);
    m_recognizer = std::move(recognizer);
    m_languages = bundle.languages;
}

void ParakeetOnnxManager::cleanup()
{
    // Waits for a running recognition to finish. The languages may stay, because recognize()
    // checks for a recogniser before it reads them.
    std::lock_guard lock(m_mutex);
    m_recognizer.reset();
}

std::unique_ptr<BatchAsrDecoderState> ParakeetOnnxManager::makeDecoderState(int)
{
    return std::make_unique<OnnxDecoderState>();
}

BatchAsrResult ParakeetOnnxManager::recognize(std::span<const float> samples, BatchAsrDecoderState&,
                                              std::optional<BatchAsrLanguage> language)
{
    // Held for the whole recognition, so prepare() and cleanup() cannot replace or destroy the
    // recogniser while it runs.
    std::lock_guard lock(m_mutex);
    if (!m_recognizer)
        throw BatchAsrUnavailableError();
    // Refuses a hint only when the pack lists its languages: with {"en"}, a hint whose code is
    // "de" throws, while no hint or an empty list passes.
    if (language && !m_languages.isEmpty() && !m_languages.contains(languageCode(*language)))
        throw ParakeetError::unsupportedLanguage();
    const ParakeetTranscript transcript = m_recognizer->recognize(samples);
    return {transcript.text(), transcript.confidence};
}

} // namespace qm
