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

PocketsphinxRecognition::PocketsphinxRecognition(PocketsphinxModelFiles model,
                                                 std::unique_ptr<SpeechAudioStream> audio)
    : m_model(std::move(model))
    , m_audio(std::move(audio))
{
}

PocketsphinxRecognition::~PocketsphinxRecognition() = default;

void PocketsphinxRecognition::run(const std::function<void(const SystemSpeechResult&)>& deliver,
                                  std::stop_token token)
{
    std::vector<PocketsphinxWord> words;
    std::size_t decoded = 0;
    std::vector<float> mean;
    PocketsphinxUtteranceStream utterances([&](std::size_t first, std::span<const std::int16_t> samples) {
        throwIfCancelled(token);
        // A fresh decoder for each utterance: a reused one numbers the frames of
        // its later utterances from an offset it does not report.
        PocketsphinxDecoder decoder(m_model);
        decoder.setCepstralMean(mean);
        decodeUtterance(decoder, samples, token);
        mean = decoder.cepstralMean();
        const std::vector<PocketsphinxWord> found = decoder.words(int(first / PocketsphinxUtterancePlan::samplesPerFrame));
        words.insert(words.end(), found.begin(), found.end());
        decoded += samples.size();
    });
    m_audio->stream([&](std::span<const std::int16_t> piece) { utterances.take(piece); }, token);
    utterances.finish();
    m_statistics = {utterances.peakHeldSamples(), decoded, utterances.skippedSamples()};
    m_understood = PocketsphinxLanguageFit::understood(words);
    // Split over the whole file, so a pause across an utterance cut counts too.
    for (const SystemSpeechResult& result : PocketsphinxResultSplitter::split(words))
        deliver(result);
}

void PocketsphinxRecognition::decodeUtterance(PocketsphinxDecoder& decoder, std::span<const std::int16_t> samples,
                                              const std::stop_token& token) const
{
    decoder.startUtterance();
    for (std::size_t at = 0; at < samples.size(); at += chunkSamples) {
        throwIfCancelled(token);
        decoder.process(samples.subspan(at, std::min(chunkSamples, samples.size() - at)));
    }
    decoder.endUtterance();
}

} // namespace qm
