// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxRecognition.h"

#include "base/CancellationError.h"
#include "speech/system/PocketsphinxDecoder.h"
#include "speech/system/PocketsphinxLanguageFit.h"
#include "speech/system/PocketsphinxResultSplitter.h"
#include "speech/system/PocketsphinxUtterancePlan.h"
#include "speech/system/PocketsphinxUtteranceStream.h"
#include "speech/system/SpeechAudioStream.h"

#include <algorithm>

namespace qm {

namespace {

// One second of audio per call, so a cancellation is noticed within a second
// of decoding.
constexpr std::size_t chunkSamples = 16000;

} // namespace

PocketsphinxRecognition::PocketsphinxRecognition(std::shared_ptr<PocketsphinxDecoderPool> decoders,
                                                 std::unique_ptr<SpeechAudioStream> audio)
    : m_decoders(std::move(decoders))
    , m_audio(std::move(audio))
{
}

PocketsphinxRecognition::PocketsphinxRecognition(PocketsphinxModelFiles model, std::unique_ptr<SpeechAudioStream> audio)
    : PocketsphinxRecognition(PocketsphinxDecoderPool::create(std::move(model)), std::move(audio))
{
}

PocketsphinxRecognition::~PocketsphinxRecognition() = default;

void PocketsphinxRecognition::run(const std::function<void(const SystemSpeechResult&)>& deliver,
                                  std::stop_token token)
{
    const std::vector<PocketsphinxWord> words = decodeAll(std::move(token));
    m_understood = PocketsphinxLanguageFit::understood(words);
    // Split over the whole file, so a pause across an utterance cut counts too.
    for (const SystemSpeechResult& result : PocketsphinxResultSplitter::split(words))
        deliver(result);
}

std::vector<PocketsphinxWord> PocketsphinxRecognition::decodeAll(std::stop_token token)
{
    std::vector<PocketsphinxWord> words;
    std::size_t decoded = 0;
    // Taken at the first utterance: a silent file loads no model.
    PocketsphinxDecoderPool::Lease decoder;
    PocketsphinxUtteranceStream utterances([&](std::size_t first, std::span<const std::int16_t> samples) {
        throwIfCancelled(token);
        if (!decoder)
            decoder = m_decoders->take();
        decodeUtterance(*decoder, samples, token);
        const std::vector<PocketsphinxWord> found =
            decoder->utteranceWords(int(first / PocketsphinxUtterancePlan::samplesPerFrame));
        words.insert(words.end(), found.begin(), found.end());
        decoded += samples.size();
    });
    try {
        m_audio->stream([&](std::span<const std::int16_t> piece) { utterances.take(piece); }, token);
        utterances.finish();
    } catch (...) {
        PocketsphinxDecoderPool::discard(decoder);
        throw;
    }
    m_statistics = {utterances.peakHeldSamples(), decoded, utterances.skippedSamples()};
    return words;
}

void PocketsphinxRecognition::decodeUtterance(PocketsphinxDecoder& decoder, std::span<const std::int16_t> samples,
                                              const std::stop_token& token)
{
    decoder.startUtterance();
    for (std::size_t at = 0; at < samples.size(); at += chunkSamples) {
        throwIfCancelled(token);
        decoder.process(samples.subspan(at, std::min(chunkSamples, samples.size() - at)));
    }
    decoder.endUtterance();
}

} // namespace qm
