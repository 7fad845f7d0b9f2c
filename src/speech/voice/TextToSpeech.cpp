// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/TextToSpeech.h"

#include "platform/onnx/OnnxSession.h"
#include "speech/voice/internal/VoicePackFile.h"
#include "speech/voice/NoisyLatent.h"
#include "speech/voice/VoiceStyle.h"


#include <cstring>
#include <stdexcept>

namespace qm {
namespace {

// An output's raw bytes as floats; a trailing partial value is dropped.
std::vector<float> floatsFrom(const QByteArray& bytes)
{
    // Copying the bytes, rather than reading them through a float pointer, asks nothing of the
    // buffer's alignment.
    std::vector<float> values(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(values.data(), bytes.constData(), values.size() * sizeof(float));
    return values;
}

// Puts the rows end to end for a tensor of batch by length. They must be equally long, which
// UnicodeProcessor::encode() ensures by padding.
std::vector<std::int64_t> flattened(const std::vector<std::vector<std::int64_t>>& rows)
{
    std::vector<std::int64_t> values;
    for (const std::vector<std::int64_t>& row : rows)
        values.insert(values.end(), row.begin(), row.end());
    return values;
}

// A one-dimensional tensor that repeats one value for each text of the batch, as the step inputs
// need.
OnnxInput filled(const char* name, std::int64_t batch, float value)
{
    const std::vector<float> values(static_cast<std::size_t>(batch), value);
    return OnnxInput::floats(name, {batch}, values);
}

} // namespace

// Defined here so that the header can do with a forward declaration of OnnxSession.
struct TextToSpeech::Sessions {
    std::unique_ptr<OnnxSession> durationPredictor;
    std::unique_ptr<OnnxSession> textEncoder;
    std::unique_ptr<OnnxSession> vectorEstimator;
    std::unique_ptr<OnnxSession> vocoder;
};

TextToSpeech::TextToSpeech(TextToSpeechConfig config, std::unique_ptr<Sessions> sessions,
                           UnicodeProcessor textProcessor)
    : m_config(config), m_sessions(std::move(sessions)), m_textProcessor(std::move(textProcessor))
{
}

// Defaulted here because deleting the sessions needs the complete type, which the header does not
// have.
TextToSpeech::~TextToSpeech() = default;

std::unique_ptr<TextToSpeech> TextToSpeech::load(const QString& folder, int intraOpThreads)
{
    const TextToSpeechConfig config = TextToSpeechConfig::fromJson(readVoicePackFile(folder + QStringLiteral("/tts.json")));
    const OnnxSessionOptions options{.intraOpThreads = intraOpThreads};
    // The sessions belong to this local until the last line, so an exception from any later load
    // frees those already made.
    auto sessions = std::make_unique<Sessions>();
    sessions->durationPredictor = OnnxSession::fromFile(folder + QStringLiteral("/duration_predictor.onnx"), options);
    sessions->textEncoder = OnnxSession::fromFile(folder + QStringLiteral("/text_encoder.onnx"), options);
    sessions->vectorEstimator = OnnxSession::fromFile(folder + QStringLiteral("/vector_estimator.onnx"), options);
    sessions->vocoder = OnnxSession::fromFile(folder + QStringLiteral("/vocoder.onnx"), options);
    UnicodeProcessor textProcessor(folder + QStringLiteral("/unicode_indexer.json"));
    // The constructor is private, so std::make_unique cannot call it.
    return std::unique_ptr<TextToSpeech>(new TextToSpeech(config, std::move(sessions), std::move(textProcessor)));
}

SynthesisResult TextToSpeech::synthesize(const QStringList& texts, const QStringList& languages,
                                         const VoiceStyle& style, int steps, float speed)
{
    const EncodedTexts encoded = m_textProcessor.encode(texts, languages);
    const std::int64_t batch = encoded.mask.batch;
    const OnnxInput textIds = OnnxInput::int64s("text_ids", {batch, encoded.mask.length}, flattened(encoded.tokenRows));
    const OnnxInput textMask = OnnxInput::floats("text_mask", {batch, 1, encoded.mask.length}, encoded.mask.values);

    std::vector<float> durations = floatsFrom(m_sessions->durationPredictor->run({textIds, style.dp, textMask}, "duration"));
    // Dividing before the noise is sampled makes the latent's length follow the speed as well: 3
    // seconds at speed 2 become 1.5.
    for (float& duration : durations)
        duration /= speed;
    // The text is encoded once and the result serves every denoising step.
    OnnxInput textEmbedding = m_sessions->textEncoder->runToTensor({textIds, style.ttl, textMask}, "text_emb");
    // The output goes back in as an input of the vector estimator, so it carries an input name.
    textEmbedding.name = "text_emb";

    NoisyLatent latent = sampleNoisyLatent(durations, m_config.sampleRate, m_config.baseChunkSize,
                                           m_config.chunkCompressFactor, m_config.latentDim);
    const std::vector<std::int64_t> latentShape{latent.batch, latent.channels, latent.steps};
    const OnnxInput latentMask = OnnxInput::floats("latent_mask", {latent.batch, 1, latent.steps}, latent.mask.values);
    const OnnxInput totalStep = filled("total_step", batch, static_cast<float>(steps));
    // Each step's output replaces the latent values and is the next step's input, while shape and
    // masks stay the same. With 5 steps, current_step runs from 0 to 4 and total_step stays 5.
    // With 0 steps the sampled noise goes to the vocoder as it is.
    for (int step = 0; step < steps; ++step) {
        const std::vector<OnnxInput> inputs{OnnxInput::floats("noisy_latent", latentShape, latent.values),
                                            textEmbedding,
                                            style.ttl,
                                            latentMask,
                                            textMask,
                                            filled("current_step", batch, static_cast<float>(step)),
                                            totalStep};
        latent.values = floatsFrom(m_sessions->vectorEstimator->run(inputs, "denoised_latent"));
    }
    const OnnxInput finalLatent = OnnxInput::floats("latent", latentShape, latent.values);
    // The durations returned are the ones already divided by the speed, so they match the audio
    // and not the raw prediction.
    return {floatsFrom(m_sessions->vocoder->run({finalLatent}, "wav_tts")), std::move(durations)};
}

} // namespace qm
