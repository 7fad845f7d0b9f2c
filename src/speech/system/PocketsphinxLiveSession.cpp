// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxLiveSession.h"

#include "speech/system/PcmSamples.h"
#include "speech/system/PocketsphinxDecoder.h"

#include <algorithm>

namespace qm {

// Decodes audio as it arrives and keeps finished utterances apart from the current words. feed
// gathers samples and cuts them into blocks, and decodeBlock decides after each one whether the
// utterance goes on or ends. Between calls the decoder stays inside an open utterance until finish
// closes the last one, after which feed takes nothing more.
PocketsphinxLiveSession::PocketsphinxLiveSession(const std::shared_ptr<PocketsphinxDecoderPool>& decoders)
    : m_decoder(decoders->take())
{
    try {
        m_decoder->startUtterance();
    } catch (...) {
        // A constructor that throws runs no destructor, so without this the lease would give the
        // failed decoder back to the pool.
        PocketsphinxDecoderPool::discard(m_decoder);
        throw;
    }
}

// The lease holds the pool only weakly, so this private pool is gone once construction ends and
// the decoder is freed with the session.
PocketsphinxLiveSession::PocketsphinxLiveSession(const PocketsphinxModelFiles& model)
    : PocketsphinxLiveSession(PocketsphinxDecoderPool::create(model))
{
}

PocketsphinxLiveSession::~PocketsphinxLiveSession()
{
    if (!m_finishedSession)
        PocketsphinxDecoderPool::discard(m_decoder);
}

bool PocketsphinxLiveSession::feed(std::span<const std::int16_t> samples)
{
    if (m_finishedSession || samples.empty())
        return false;
    const QString before = runningText();
    m_held.insert(m_held.end(), samples.begin(), samples.end());
    const std::span<const std::int16_t> held(m_held);
    std::size_t at = 0;
    // Fed 5000 samples with none held, this decodes two blocks (4096) and keeps 904 for the next
    // call.
    for (; at + blockSamples <= held.size(); at += blockSamples)
        decodeBlock(held.subspan(at, blockSamples));
    m_held.erase(m_held.begin(), m_held.begin() + std::ptrdiff_t(at));
    return runningText() != before;
}

bool PocketsphinxLiveSession::feed(std::span<const float> samples)
{
    std::vector<std::int16_t> converted(samples.size());
    std::transform(samples.begin(), samples.end(), converted.begin(), toPCM16);
    return feed(std::span<const std::int16_t>(converted));
}

void PocketsphinxLiveSession::finish()
{
    if (m_finishedSession)
        return;
    if (!m_held.empty())
        decodeBlock(m_held);
    m_held.clear();
    m_decoder->endUtterance();
    // The last block may itself have ended the utterance and opened a new one; without speech in
    // that one there is nothing to add.
    if (m_heardSpeech) {
        const QString words = m_decoder->hypothesis().trimmed();
        if (!words.isEmpty())
            m_finished << words;
    }
    m_current.clear();
    m_heardSpeech = false;
    // Set last, so that if decoding throws above, the destructor still discards the decoder.
    m_finishedSession = true;
}

QString PocketsphinxLiveSession::runningText() const
{
    if (m_current.isEmpty())
        return m_finished.join(u' ');
    if (m_finished.isEmpty())
        return m_current;
    return m_finished.join(u' ') + u' ' + m_current;
}

void PocketsphinxLiveSession::decodeBlock(std::span<const std::int16_t> block)
{
    m_decoder->process(block);
    const bool speech = m_decoder->inSpeech();
    if (speech && !m_heardSpeech) {
        m_heardSpeech = true;
        m_unchangedSamples = 0;
    }
    if (!m_heardSpeech)
        return;
    if (!speech) {
        endUtterance();
        return;
    }
    const QString words = m_decoder->hypothesis().trimmed();
    if (words == m_current) {
        m_unchangedSamples += block.size();
    } else {
        m_current = words;
        m_unchangedSamples = 0;
    }
    // Counted in whole blocks, the 48000 samples are reached at the 24th unchanged block (49152).
    // Blocks of speech that have given no words yet count too.
    if (m_unchangedSamples >= longPauseSamples)
        endUtterance();
}

// The utterance's words are read once it ended, when the decoder has searched
// it whole: they may differ from the last partial words.
void PocketsphinxLiveSession::endUtterance()
{
    m_decoder->endUtterance();
    const QString words = m_decoder->hypothesis().trimmed();
    if (!words.isEmpty())
        m_finished << words;
    m_current.clear();
    m_heardSpeech = false;
    m_unchangedSamples = 0;
    // The hypothesis is read before this, since it would then belong to the new utterance.
    m_decoder->startUtterance();
}

} // namespace qm
