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
using Stream = PocketsphinxUtteranceStream;

// Audio is fed in the pieces pocketsphinx_continuous reads a file in, on the
// file's own grid of pieces: the voice-activity detector judges what it is fed
// piece by piece, and in these it ends utterances where the bare program does,
// so the words are the same. Fed a frame at a time it cut some elsewhere ("for
// up close" for "four of clubs").
constexpr std::size_t pieceSamples = 2048;

// An utterance is cut once it has run this long without its end in sight.
constexpr std::size_t cutFromSamples = Plan::maximumSamples - Plan::searchSamples;
static_assert(Plan::searchSamples <= Stream::lookaheadSamples, "the cut is chosen in the audio ahead");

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
    m_words.clear();
    m_fed = 0;
    m_speaking = false;
    m_heardSpeech = false;
    m_cutAt.reset();
    m_statistics = {};
    // Taken with the first second: an empty file loads no model.
    PocketsphinxDecoderPool::Lease decoder;
    Stream seconds([&](std::size_t first, std::span<const std::int16_t> audio, std::size_t length) {
        throwIfCancelled(token);
        if (!decoder) {
            decoder = takeDecoder();
            decoder->startUtterance();
        }
        // The levels are those of the seconds that are not silent, as the
        // language check was measured.
        if (const auto second = audio.first(length); !Stream::isSilent(second))
            m_levels.take(second);
        hearSecond(*decoder, first, audio, length);
    });
    try {
        m_audio->stream([&](std::span<const std::int16_t> piece) { seconds.take(piece); }, token);
        seconds.finish();
        // As the bare program, the words after the last end of speech count
        // only when the detector heard speech there.
        if (decoder)
            endUtterance(*decoder, m_speaking);
    } catch (...) {
        PocketsphinxDecoderPool::discard(decoder);
        throw;
    }
    m_statistics.peakHeldSamples = seconds.peakHeldSamples();
    m_statistics.fedSamples = m_fed;
    // Only a chunk decoded to its end hands its front end on: a stopped one's
    // learnt only part of the audio. One in which the detector heard no
    // speech learnt nothing of the channel: the front end learns from speech.
    if (m_session && decoder && m_heardSpeech)
        m_session->setEngineState(std::make_shared<PocketsphinxCarriedFrontEnd>(decoder->frontEndState()));
    return std::move(m_words);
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

void PocketsphinxRecognition::hearSecond(PocketsphinxDecoder& decoder, std::size_t firstSample,
                                         std::span<const std::int16_t> audio, std::size_t length)
{
    // A piece that starts in this second is fed whole, from the audio that
    // follows it: split at the second's end, the detector judged the two
    // parts apart and heard some utterances otherwise.
    const std::size_t end = firstSample + length;
    while (m_fed < end) {
        std::size_t pieceEnd = std::min((m_fed / pieceSamples + 1) * pieceSamples, firstSample + audio.size());
        if (m_cutAt)
            pieceEnd = std::min(pieceEnd, *m_cutAt);
        decoder.process(audio.subspan(m_fed - firstSample, pieceEnd - m_fed));
        m_fed = pieceEnd;
        if (m_cutAt && m_fed == *m_cutAt) {
            // The end of a cut utterance flushes every frame still held.
            endUtterance(decoder, true);
            decoder.startUtterance();
            continue;
        }
        const bool heard = decoder.inSpeech();
        if (m_speaking && !heard) {
            endUtterance(decoder, true);
            decoder.startUtterance();
        }
        m_speaking = heard;
        m_heardSpeech = m_heardSpeech || heard;
        const auto utterance = std::size_t(decoder.searchedFrames()) * Plan::samplesPerFrame;
        if (m_speaking && !m_cutAt && utterance >= cutFromSamples)
            planCut(firstSample, audio, utterance);
    }
}

// The cut lies in what the limit leaves of the audio ahead; when the file
// ends before the limit, its end ends the utterance.
void PocketsphinxRecognition::planCut(std::size_t firstSample, std::span<const std::int16_t> audio,
                                      std::size_t utteranceSamples)
{
    const std::span<const std::int16_t> ahead = audio.subspan(m_fed - firstSample);
    const std::size_t allowed = Plan::maximumSamples - std::min(utteranceSamples, Plan::maximumSamples);
    if (ahead.size() >= allowed)
        m_cutAt = Plan::quietestCut(ahead.first(allowed), m_fed);
}

void PocketsphinxRecognition::endUtterance(PocketsphinxDecoder& decoder, bool keepWords)
{
    decoder.endUtterance();
    const auto searched = std::size_t(decoder.searchedFrames()) * Plan::samplesPerFrame;
    m_statistics.searchedSamples += searched;
    m_statistics.longestUtteranceSamples = std::max(m_statistics.longestUtteranceSamples, searched);
    if (keepWords) {
        // The decoder's stream began with the file and was fed all of it, so
        // it numbers the words' frames as the file's.
        const std::vector<PocketsphinxWord> found = decoder.streamWords();
        m_words.insert(m_words.end(), found.begin(), found.end());
    }
    m_speaking = false;
    m_cutAt.reset();
}

} // namespace qm
