// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/PocketsphinxFrontEndState.h"
#include "speech/system/PocketsphinxModelFiles.h"

#include <memory>
#include <mutex>
#include <vector>

namespace qm {

class PocketsphinxDecoder;

// The system engine's decoders over one model, with the voice-activity
// detector on (PocketsphinxRecognition ends utterances where it hears speech
// stop), kept between recordings:
// loading the acoustic model, the language model and the dictionary takes
// longer than decoding a short chunk, so a recording takes a decoder loaded
// before when one is idle and gives it back when it ends. At most one idle
// decoder is kept; recordings that overlap each get their own. A decoder
// handed out starts a new stream from the front-end state it was loaded
// with, as a fresh one would, so a recording's words never depend on the
// recording before it.
// Thread-safe.
class PocketsphinxDecoderPool : public std::enable_shared_from_this<PocketsphinxDecoderPool> {
public:
    // Gives its decoder back to the pool when it goes.
    struct Return {
        std::weak_ptr<PocketsphinxDecoderPool> pool;
        void operator()(PocketsphinxDecoder* decoder) const;
    };
    using Lease = std::unique_ptr<PocketsphinxDecoder, Return>;

    static std::shared_ptr<PocketsphinxDecoderPool> create(PocketsphinxModelFiles model);
    ~PocketsphinxDecoderPool();

    // An idle decoder, or a new one; throws the decoder's errors when the
    // model cannot be loaded.
    Lease take();

    // Frees a decoder rather than giving it back: one left in an unfinished
    // utterance (a cancelled or failed decoding) cannot start another.
    static void discard(Lease& lease);

    // Decoders loaded so far, for the tests and benchmarks that count loads.
    int loadedCount() const;

private:
    explicit PocketsphinxDecoderPool(PocketsphinxModelFiles model);
    void giveBack(std::unique_ptr<PocketsphinxDecoder> decoder);

    const PocketsphinxModelFiles m_model;
    mutable std::mutex m_mutex;
    std::unique_ptr<PocketsphinxDecoder> m_idle;
    PocketsphinxFrontEndState m_initialState;
    int m_loaded = 0;
};

} // namespace qm
