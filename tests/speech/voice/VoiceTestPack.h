// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::test {

// A tiny local voice pack written into a folder, whose graphs compute known
// functions of their inputs:
// - duration: 0.125 s per scalar of the tagged text;
// - text_emb: the token ids as floats;
// - denoised_latent: noisy_latent + latent_mask (each step adds 1 inside an
//   item's length and nothing past it);
// - wav_tts: |latent| + 1, flat (so every sample is at least 1 and silence
//   inserted between chunks is the only 0).
// At 16 Hz with one latent step per two samples and four channels, a text of
// n scalars lasts n / 8 s = 2n samples over n latent steps, and the vocoder
// gives 4n values per item, twice what the duration keeps.
struct VoiceTestPack {
    static constexpr int sampleRate = 16;
    static constexpr int channels = 4;

    // Writes the four graphs, "tts.json", "unicode_indexer.json" and the
    // style file "voice.json" into `folder`.
    static void writeTo(const QString& folder);
    static QString stylePath(const QString& folder);
};

} // namespace qm::test
