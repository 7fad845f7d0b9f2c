// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxRecognition.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/PocketsphinxLanguageFit.h"
#include "speech/system/PocketsphinxResultSplitter.h"
#include "speech/system/PocketsphinxSpeechProvider.h"
#include "speech/system/PocketsphinxUtterancePlan.h"
#include "speech/system/PocketsphinxUtteranceStream.h"
#include "speech/system/SpeechAudioStream.h"

#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace qm {

namespace {

// One second of audio per call, so a cancellation is noticed within a second
// of decoding.
constexpr std::size_t chunkSamples = 16000;

struct ConfigRelease {
    void operator()(cmd_ln_t* config) const { cmd_ln_free_r(config); }
};
struct DecoderRelease {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};
using Config = std::unique_ptr<cmd_ln_t, ConfigRelease>;
using Decoder = std::unique_ptr<ps_decoder_t, DecoderRelease>;

AppleSpeechEngine::EngineError decoderFailure()
{
    return AppleSpeechEngine::EngineError(
        localizedFromDefaults(u"The speech recogniser could not decode the audio."_qs));
}

Decoder makeDecoder(const PocketsphinxModelFiles& model)
{
    // The library writes its progress to standard error unless told otherwise.
    static std::once_flag quiet;
    std::call_once(quiet, [] { err_set_logfp(nullptr); });
    const QByteArray hmm = model.acousticModel.toLocal8Bit();
    const QByteArray lm = model.languageModel.toLocal8Bit();
    const QByteArray dict = model.dictionary.toLocal8Bit();
    const Config config(cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                                    "-dict", dict.constData(), "-remove_silence", "no", nullptr));
    if (!config)
        throw decoderFailure();
    Decoder decoder(ps_init(config.get()));
    if (!decoder)
        throw AppleSpeechEngine::EngineError::noModel(QString::fromLatin1(PocketsphinxSpeechProvider::localeIdentifier));
    return decoder;
}

// Appends the words of the decoder's one utterance, whose frames count from
// the utterance's start, `firstFrame` in the file.
void appendSegmentation(ps_decoder_t* decoder, int firstFrame, std::vector<PocketsphinxWord>& words)
{
    for (ps_seg_t* seg = ps_seg_iter(decoder); seg; seg = ps_seg_next(seg)) {
        int start = 0;
        int end = 0;
        ps_seg_frames(seg, &start, &end);
        int32 acoustic = 0;
        int32 language = 0;
        int32 backoff = 0;
        ps_seg_prob(seg, &acoustic, &language, &backoff);
        words.push_back({QString::fromUtf8(ps_seg_word(seg)), firstFrame + start, firstFrame + end,
                         logmath_log_to_ln(ps_get_logmath(decoder), acoustic)});
    }
}

// The live cepstral mean the decoder has learnt from the audio so far. A
// fresh decoder starts from the model's default mean and needs some seconds
// of speech to learn the recording's; handing the mean on keeps later
// utterances as well decoded as one decoder over the whole file would.
std::vector<mfcc_t> cepstralMean(ps_decoder_t* decoder)
{
    feat_t* features = ps_get_feat(decoder);
    std::vector<mfcc_t> mean(std::size_t(feat_cepsize(features)));
    cmn_live_get(features->cmn_struct, mean.data());
    return mean;
}

void startFromMean(ps_decoder_t* decoder, const std::vector<mfcc_t>& mean)
{
    feat_t* features = ps_get_feat(decoder);
    if (!mean.empty() && mean.size() == std::size_t(feat_cepsize(features)))
        cmn_live_set(features->cmn_struct, mean.data());
}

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
    std::vector<mfcc_t> mean;
    PocketsphinxUtteranceStream utterances([&](std::size_t first, std::span<const std::int16_t> samples) {
        throwIfCancelled(token);
        // A fresh decoder for each utterance: a reused one numbers the frames of
        // its later utterances from an offset it does not report.
        const Decoder decoder = makeDecoder(m_model);
        startFromMean(decoder.get(), mean);
        decodeUtterance(decoder.get(), samples, token);
        mean = cepstralMean(decoder.get());
        appendSegmentation(decoder.get(), int(first / PocketsphinxUtterancePlan::samplesPerFrame), words);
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

void PocketsphinxRecognition::decodeUtterance(ps_decoder_t* decoder, std::span<const std::int16_t> samples,
                                              const std::stop_token& token) const
{
    if (ps_start_utt(decoder) < 0)
        throw decoderFailure();
    for (std::size_t at = 0; at < samples.size(); at += chunkSamples) {
        throwIfCancelled(token);
        const std::size_t count = std::min(chunkSamples, samples.size() - at);
        if (ps_process_raw(decoder, samples.data() + at, count, FALSE, FALSE) < 0)
            throw decoderFailure();
    }
    if (ps_end_utt(decoder) < 0)
        throw decoderFailure();
}

} // namespace qm
