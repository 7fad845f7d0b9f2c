// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxLanguageFit.h"
#include "speech/system/PocketsphinxLevelSpread.h"
#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/PocketsphinxWord.h"
#include "speech/system/SystemSpeechRecognition.h"

#include <cstdint>
#include <memory>
#include <span>


namespace qm {

class SpeechAudioStream;

// One pocketsphinx decoding of a whole file, read a piece at a time and
// handed over in stretches of at most half a minute (PocketsphinxUtteranceStream),
// so memory stays bounded however long the file is; seconds of silence are
// skipped before they reach the decoder. One decoder, taken from the engine's
// pool, hears every stretch of the file, so what its front end learnt of the
// recording (the live cepstral mean) carries on. Within a stretch the
// decoder's voice-activity detector ends an utterance where speech stops, as
// pocketsphinx_continuous does: decoded as one utterance, a recording's short
// pauses ran its sentences together ("a ton of close to four queen" for "ten
// of clubs" and "four queen"). Each utterance's words are placed from where
// its frames start in the file, counted from the frames fed, so times stay
// those of the audio.
class PocketsphinxRecognition final : public SystemSpeechRecognition {
public:
    // What the last run held and decoded, in samples.
    struct Statistics {
        std::size_t peakHeldSamples = 0;
        std::size_t decodedSamples = 0;
        std::size_t skippedSamples = 0;
    };

    PocketsphinxRecognition(std::shared_ptr<PocketsphinxDecoderPool> decoders, std::unique_ptr<SpeechAudioStream> audio);
    // With a pool of its own, for a recognition that shares no decoder.
    PocketsphinxRecognition(PocketsphinxModelFiles model, std::unique_ptr<SpeechAudioStream> audio);
    ~PocketsphinxRecognition() override;

    void run(const std::function<void(const SystemSpeechResult&)>& deliver, std::stop_token token) override;

    // The decoder starts from the front end the session's last chunk ended
    // with, and leaves its own in the session once the file is decoded.
    void continueSession(std::shared_ptr<LiveSpeechSession> session) override { m_session = std::move(session); }

    Statistics statistics() const { return m_statistics; }
    // What the language check judged, once a run has ended.
    PocketsphinxLanguageEvidence languageEvidence() const { return m_evidence; }

    // Judged by PocketsphinxLanguageFit over the whole file's words and the
    // spread of the levels decoded.
    bool understood() const override { return m_verdict != PocketsphinxLanguageFit::Verdict::notUnderstood; }
    bool doubtful() const override { return m_verdict == PocketsphinxLanguageFit::Verdict::doubtful; }

private:
    std::vector<PocketsphinxWord> decodeAll(std::stop_token token);
    PocketsphinxDecoderPool::Lease takeDecoder() const;
    static void decodeStretch(PocketsphinxDecoder& decoder, int firstFrame, std::span<const std::int16_t> samples,
                              std::vector<PocketsphinxWord>& words, const std::stop_token& token);

    std::shared_ptr<PocketsphinxDecoderPool> m_decoders;
    std::unique_ptr<SpeechAudioStream> m_audio;
    std::shared_ptr<LiveSpeechSession> m_session;
    Statistics m_statistics;
    PocketsphinxLevelSpread m_levels;
    PocketsphinxLanguageEvidence m_evidence;
    PocketsphinxLanguageFit::Verdict m_verdict = PocketsphinxLanguageFit::Verdict::understood;
};

} // namespace qm
