// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxFrontEndState.h"
#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/PocketsphinxWord.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct ps_decoder_s;

namespace qm {

// One pocketsphinx decoder over Debian's English model, owned. Every call
// that the library reports as failed throws the engine's decoding error, so
// callers read as the steps they take: start an utterance, feed it, end it,
// read its words.
class PocketsphinxDecoder {
public:
    // Loads the model files; throws the engine's missing-model error when the
    // library cannot load them.
    explicit PocketsphinxDecoder(const PocketsphinxModelFiles& model);
    // With the library's voice-activity detector on: what it judges silence
    // outside an utterance's speech never reaches the search, and `inSpeech`
    // tells where speech stops, so a recording is heard in the utterances
    // its pauses make, as pocketsphinx_continuous hears it.
    enum class Silence { kept, removed };
    PocketsphinxDecoder(const PocketsphinxModelFiles& model, Silence silence);
    ~PocketsphinxDecoder();
    PocketsphinxDecoder(const PocketsphinxDecoder&) = delete;
    PocketsphinxDecoder& operator=(const PocketsphinxDecoder&) = delete;

    void startUtterance();
    void process(std::span<const std::int16_t> samples);
    void endUtterance();

    // The current utterance's words placed from `firstFrame`, for a decoder
    // that may have run utterances before. Such a decoder numbers a later
    // utterance's frames on from the frames it searched before, less the few
    // its feature window held back (9 or 10 an utterance with Debian's
    // 0.8+5prealpha), and reports no offset; its segmentation always opens
    // an utterance with the sentence start "<s>" at the utterance's own first
    // frame, so that entry's frame is the offset taken off.
    std::vector<PocketsphinxWord> utteranceWords(int firstFrame) const;

    // The live cepstral mean learnt from the audio so far, and setting it:
    // a fresh decoder starts from the model's default mean and needs some
    // seconds of speech to learn a recording's.
    std::vector<float> cepstralMean() const;
    void setCepstralMean(const std::vector<float>& mean);

    // The front end's whole channel state, and setting it back exactly.
    PocketsphinxFrontEndState frontEndState() const;
    void setFrontEndState(const PocketsphinxFrontEndState& state);
    // Starts a new stream: the voice-activity detector's noise level is
    // learnt again, as for a fresh decoder.
    void startStream();

    // Whether the voice-activity detector is in speech after the audio fed
    // so far (always false with silence kept).
    bool inSpeech() const;
    // The best words of the current utterance so far, or of the last one once
    // it ended; empty when there are none.
    QString hypothesis() const;
    // The frames the current (or last ended) utterance has searched.
    int searchedFrames() const;

private:
    // The current utterance's words, their frames as the decoder numbers them.
    std::vector<PocketsphinxWord> segmentation() const;

    ps_decoder_s* m_decoder = nullptr;
};

} // namespace qm
