// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/SystemSpeechRecognition.h"

#include <cstdint>
#include <memory>
#include <span>


namespace qm {

class PocketsphinxDecoder;
class SpeechAudioStream;

// One pocketsphinx decoding of a whole file, read a piece at a time and
// decoded in utterances of at most half a minute (PocketsphinxUtteranceStream),
// each with a decoder of its own, so memory stays bounded however long the
// file is; seconds of silence are skipped before they reach a decoder. Within
// an utterance silence stays in the feature stream, and each utterance's
// frames are counted from its place in the file, so frame numbers stay those
// of the audio. Recognitions share nothing.
class PocketsphinxRecognition final : public SystemSpeechRecognition {
public:
    // What the last run held and decoded, in samples.
    struct Statistics {
        std::size_t peakHeldSamples = 0;
        std::size_t decodedSamples = 0;
        std::size_t skippedSamples = 0;
    };

    PocketsphinxRecognition(PocketsphinxModelFiles model, std::unique_ptr<SpeechAudioStream> audio);
    ~PocketsphinxRecognition() override;

    void run(const std::function<void(const SystemSpeechResult&)>& deliver, std::stop_token token) override;

    Statistics statistics() const { return m_statistics; }

    // Judged by PocketsphinxLanguageFit over the whole file's words.
    bool understood() const override { return m_understood; }

private:
    void decodeUtterance(PocketsphinxDecoder& decoder, std::span<const std::int16_t> samples, const std::stop_token& token) const;

    PocketsphinxModelFiles m_model;
    std::unique_ptr<SpeechAudioStream> m_audio;
    Statistics m_statistics;
    bool m_understood = true;
};

} // namespace qm
