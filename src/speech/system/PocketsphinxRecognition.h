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
#include <optional>
#include <span>


namespace qm {

class SpeechAudioStream;

// One pocketsphinx decoding of a whole file, read a piece at a time and
// heard as pocketsphinx_continuous hears it: one decoder, taken from the
// engine's pool, is fed every sample of the file in the pieces that program
// reads (PocketsphinxUtteranceStream), and its voice-activity detector ends
// an utterance where speech stops and keeps silence from the search. Decoded
// as one utterance, a recording's short pauses ran its sentences together
// ("a ton of close to four queen" for "ten of clubs" and "four queen").
// An utterance that runs on past PocketsphinxUtterancePlan's limit is cut
// where it is quietest, so memory stays bounded however long the file is.
// The decoder numbers the frames of every utterance from the file's start,
// so the words' times are those of the audio, as that program prints them.
class PocketsphinxRecognition final : public SystemSpeechRecognition {
public:
    // What the last run held, fed and searched, in samples.
    struct Statistics {
        std::size_t peakHeldSamples = 0;
        std::size_t fedSamples = 0;
        // What reached the decoder's search: the utterances its detector heard.
        std::size_t searchedSamples = 0;
        std::size_t longestUtteranceSamples = 0;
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
    void hearSecond(PocketsphinxDecoder& decoder, std::size_t firstSample, std::span<const std::int16_t> audio,
                    std::size_t length);
    void planCut(std::size_t firstSample, std::span<const std::int16_t> audio, std::size_t utteranceSamples);
    // Ends the current utterance, keeping its words when asked.
    void endUtterance(PocketsphinxDecoder& decoder, bool keepWords);

    std::shared_ptr<PocketsphinxDecoderPool> m_decoders;
    std::unique_ptr<SpeechAudioStream> m_audio;
    std::shared_ptr<LiveSpeechSession> m_session;
    Statistics m_statistics;
    std::vector<PocketsphinxWord> m_words;
    std::size_t m_fed = 0; // where in the file the decoder has been fed to
    bool m_speaking = false;
    bool m_heardSpeech = false; // anywhere in the file
    std::optional<std::size_t> m_cutAt; // where the running utterance is cut
    PocketsphinxLevelSpread m_levels;
    PocketsphinxLanguageEvidence m_evidence;
    PocketsphinxLanguageFit::Verdict m_verdict = PocketsphinxLanguageFit::Verdict::understood;
};

} // namespace qm
