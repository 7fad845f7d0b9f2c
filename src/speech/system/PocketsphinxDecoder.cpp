// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxDecoder.h"

#include "core/Localization.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/PocketsphinxSpeechProvider.h"

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <mutex>

namespace qm {

namespace {

// Wraps one pocketsphinx decoder handle and turns the library's failure codes into exceptions. The
// constructor loads the model from a short-lived configuration; after that, samples go in through
// process between startUtterance and endUtterance, and words, hypothesis and frame counts are read
// back from the same handle. The front-end accessors bypass the decoding calls and copy the
// cepstral mean data straight out of and into the library's own structure.
struct ConfigRelease {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
using Config = std::unique_ptr<cmd_ln_t, ConfigRelease>;

AppleSpeechEngine::EngineError decoderFailure()
{
    return AppleSpeechEngine::EngineError(
        localizedFromDefaults(u"The speech recogniser could not decode the audio."_qs));
}

// Only negative values count as failure: ps_process_raw returns the number of frames it searched,
// so zero and positive results must pass.
void check(int status)
{
    if (status < 0)
        throw decoderFailure();
}

} // namespace

PocketsphinxDecoder::PocketsphinxDecoder(const PocketsphinxModelFiles& model, Silence silence)
{
    // The library writes its progress to standard error unless told otherwise.
    static std::once_flag quiet;
    std::call_once(quiet, [] { err_set_logfp(nullptr); });
    const QByteArray hmm = model.acousticModel.toLocal8Bit();
    const QByteArray lm = model.languageModel.toLocal8Bit();
    const QByteArray dict = model.dictionary.toLocal8Bit();
    // The library reads option and value pairs up to the closing nullptr, so each option needs its
    // value and the terminator must stay last. TRUE makes an unknown option an error.
    const Config config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                                    "-dict", dict.constData(), "-remove_silence",
                                    silence == Silence::removed ? "yes" : "no", nullptr));
    if (!config)
        throw decoderFailure();
    // ps_init keeps its own reference to the configuration, so releasing ours when the constructor
    // ends leaves the decoder's intact.
    m_decoder = ps_init(config.get());
    if (!m_decoder)
        throw AppleSpeechEngine::EngineError::noModel(QString::fromLatin1(PocketsphinxSpeechProvider::localeIdentifier));
}

PocketsphinxDecoder::~PocketsphinxDecoder()
{
    ps_free(m_decoder);
}

void PocketsphinxDecoder::startUtterance()
{
    check(ps_start_utt(m_decoder));
}

void PocketsphinxDecoder::process(std::span<const std::int16_t> samples)
{
    // The first FALSE has the samples searched at once; the second says they are not a whole
    // utterance, so further pieces may follow.
    check(ps_process_raw(m_decoder, samples.data(), samples.size(), FALSE, FALSE));
}

void PocketsphinxDecoder::endUtterance()
{
    check(ps_end_utt(m_decoder));
}

std::vector<PocketsphinxWord> PocketsphinxDecoder::streamWords() const
{
    std::vector<PocketsphinxWord> words;
    // ps_seg_next frees the iterator when it runs out and returns null, so the loop needs no
    // release of its own; leaving it early would need ps_seg_free.
    for (ps_seg_t* seg = ps_seg_iter(m_decoder); seg; seg = ps_seg_next(seg)) {
        int start = 0;
        int end = 0;
        ps_seg_frames(seg, &start, &end);
        int32 acoustic = 0;
        int32 language = 0;
        int32 backoff = 0;
        ps_seg_prob(seg, &acoustic, &language, &backoff);
        // The library's scores are integers in its own log base; converted to natural logs, they
        // fit the per-frame thresholds of PocketsphinxLanguageFit.
        words.push_back({QString::fromUtf8(ps_seg_word(seg)), start, end,
                         logmath_log_to_ln(ps_get_logmath(m_decoder), acoustic)});
    }
    return words;
}

PocketsphinxFrontEndState PocketsphinxDecoder::frontEndState() const
{
    const cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct;
    const auto length = std::size_t(cmn->veclen);
    return {{cmn->cmn_mean, cmn->cmn_mean + length}, {cmn->sum, cmn->sum + length}, cmn->nframe};
}

void PocketsphinxDecoder::setFrontEndState(const PocketsphinxFrontEndState& state)
{
    cmn_t* cmn = ps_get_feat(m_decoder)->cmn_struct;
    const auto length = std::size_t(cmn->veclen);
    // The copies below write into arrays of exactly veclen floats. A state of another length, such
    // as a default-constructed one with empty vectors, is ignored and the decoder keeps what it
    // has.
    if (state.mean.size() != length || state.sum.size() != length)
        return;
    std::copy(state.mean.begin(), state.mean.end(), cmn->cmn_mean);
    std::copy(state.sum.begin(), state.sum.end(), cmn->sum);
    cmn->nframe = state.frames;
}

void PocketsphinxDecoder::startStream()
{
    check(ps_start_stream(m_decoder));
}

bool PocketsphinxDecoder::inSpeech() const
{
    return ps_get_in_speech(m_decoder) != 0;
}

QString PocketsphinxDecoder::hypothesis() const
{
    const char* words = ps_get_hyp(m_decoder, nullptr);
    // With no hypothesis the library returns null, which becomes an empty string.
    return words ? QString::fromUtf8(words) : QString();
}

int PocketsphinxDecoder::searchedFrames() const
{
    return ps_get_n_frames(m_decoder);
}

} // namespace qm
