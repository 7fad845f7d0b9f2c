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
    // library cannot load them. With silence removed, the library's
    // voice-activity detector is on: what it judges silence outside an
    // utterance's speech never reaches the search, and `inSpeech` tells where
    // speech stops, so a recording is heard in the utterances its pauses
    // make, as pocketsphinx_continuous hears it.
    enum class Silence { kept, removed };
    PocketsphinxDecoder(const PocketsphinxModelFiles& model, Silence silence);
    ~PocketsphinxDecoder();
    PocketsphinxDecoder(const PocketsphinxDecoder&) = delete;
    PocketsphinxDecoder& operator=(const PocketsphinxDecoder&) = delete;

    void startUtterance();
    void process(std::span<const std::int16_t> samples);
    void endUtterance();

    // The current (or last ended) utterance's words, their frames numbered as
    // the decoder numbers them: from the start of its stream, every frame fed
    // counting, searched or not (Debian's 0.8+5prealpha). For a stream started
    // at a recording's start and fed all of it, they are the recording's frames.
    std::vector<PocketsphinxWord> streamWords() const;

    // The front end's whole channel state, and setting it back exactly.
    PocketsphinxFrontEndState frontEndState() const;
    void setFrontEndState(const PocketsphinxFrontEndState& state);
    // Starts a new stream: the voice-activity detector's noise level is
    // learnt again and frames are numbered from the stream's start, as for a
    // fresh decoder.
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
    ps_decoder_s* m_decoder = nullptr;
};

} // namespace qm
