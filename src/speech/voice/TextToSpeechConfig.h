// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <cstdint>

namespace qm {

// The local voice's "tts.json": the audio side ("ae") and the latent side
// ("ttl"). Other keys are ignored.
struct TextToSpeechConfig {
    std::int64_t sampleRate = 0;          // ae.sample_rate, Hz
    std::int64_t baseChunkSize = 0;       // ae.base_chunk_size, samples per latent frame
    std::int64_t chunkCompressFactor = 0; // ttl.chunk_compress_factor, frames per latent step
    std::int64_t latentDim = 0;           // ttl.latent_dim, channels per folded frame

    // Throws json::JsonError naming the first missing or mistyped field, and
    // SupertonicError::voiceNotInstalled (the message of a pack file that
    // fails its check) for a size that is not positive or whose products
    // below do not fit in 64 bits.
    static TextToSpeechConfig fromJson(const QByteArray& text);

    // Samples covered by one latent step.
    std::int64_t latentChunkSize() const { return baseChunkSize * chunkCompressFactor; }
    std::int64_t latentChannels() const { return latentDim * chunkCompressFactor; }
};

} // namespace qm
