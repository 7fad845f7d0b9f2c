// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxRecognition.h"

#include "base/CancellationError.h"
#include "core/types/LiveSpeechSession.h"
#include "speech/system/PocketsphinxCarriedFrontEnd.h"
#include "speech/system/PocketsphinxDecoder.h"
#include "speech/system/PocketsphinxLanguageFit.h"
#include "speech/system/PocketsphinxResultSplitter.h"
#include "speech/system/PocketsphinxUtterancePlan.h"
#include "speech/system/PocketsphinxUtteranceStream.h"
#include "speech/system/SpeechAudioStream.h"

#include <algorithm>

namespace qm {

namespace {

using Plan = PocketsphinxUtterancePlan;

// Audio is fed in the pieces pocketsphinx_continuous reads a file in: the
// voice-activity detector judges what it is fed piece by piece, and in these
// it ends utterances where the bare program does, so the words are the same.
// Fed a frame at a time it cut some elsewhere ("for up close" for "four of
// clubs").
constexpr std::size_t pieceSamples = 2048;
// A cancellation is looked for once a second of audio, or so.
constexpr std::size_t checkPieces = 8;

// Where an utterance that the detector ended lies: its searched frames end
// within the piece after which it reported that speech stopped, less the 5
// frames it still held then; counted from the middle of that piece, the
// words lie within 6 frames of where a decoding with silence kept places
// them (measured with Debian's 0.8+5prealpha).
constexpr int heldFrames = 5 + int(pieceSamples / PocketsphinxUtterancePlan::samplesPerFrame / 2);

void append(std::vector<PocketsphinxWord>& words, const std::vector<PocketsphinxWord>& found)
{
    words.insert(words.end(), found.begin(), found.end());
}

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
    m_evidence = {PocketsphinxLanguageFit::meanWordScore(words), m_levels.spreadDecibels()};
    m_verdict = PocketsphinxLanguageFit::judge(m_evidence);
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
            decoder = takeDecoder();
        decodeStretch(*decoder, int(first / Plan::samplesPerFrame), samples, words, token);
        m_levels.take(samples);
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
    // Only a chunk decoded to its end hands its front end on: a stopped one's
    // learnt only part of the audio.
    if (m_session && decoder)
        m_session->setEngineState(std::make_shared<PocketsphinxCarriedFrontEnd>(decoder->frontEndState()));
    return words;
}

PocketsphinxDecoderPool::Lease PocketsphinxRecognition::takeDecoder() const
{
    PocketsphinxDecoderPool::Lease decoder = m_decoders->take();
    if (!m_session)
        return decoder;
    const auto carried = std::dynamic_pointer_cast<const PocketsphinxCarriedFrontEnd>(m_session->engineState());
    if (carried)
        decoder->setFrontEndState(carried->frontEnd);
    return decoder;
}

void PocketsphinxRecognition::decodeStretch(PocketsphinxDecoder& decoder, int firstFrame,
                                            std::span<const std::int16_t> samples, std::vector<PocketsphinxWord>& words,
                                            const std::stop_token& token)
{
    // An utterance's frames are contiguous from its speech onset to its
    // end, so counting back from the frames fed places it.
    std::size_t fedSamples = 0;
    const auto fed = [&fedSamples] { return int(fedSamples / Plan::samplesPerFrame); };
    bool speaking = false;
    decoder.startUtterance();
    // The pieces keep to the file's own grid of pieces, as the bare program's do.
    const std::size_t offGrid = std::size_t(firstFrame) * Plan::samplesPerFrame % pieceSamples;
    for (std::size_t at = 0, piece = 0; at < samples.size(); ++piece) {
        if (piece % checkPieces == 0)
            throwIfCancelled(token);
        const std::size_t length = std::min(at == 0 ? pieceSamples - offGrid : pieceSamples, samples.size() - at);
        const std::span<const std::int16_t> fedPiece = samples.subspan(at, length);
        at += length;
        decoder.process(fedPiece);
        fedSamples += fedPiece.size();
        const bool heard = decoder.inSpeech();
        if (speaking && !heard) {
            decoder.endUtterance();
            append(words, decoder.utteranceWords(firstFrame + fed() - heldFrames - decoder.searchedFrames()));
            decoder.startUtterance();
        }
        speaking = heard;
    }
    // The stretch's end flushes every frame still held.
    decoder.endUtterance();
    append(words, decoder.utteranceWords(firstFrame + fed() - decoder.searchedFrames()));
}

} // namespace qm
