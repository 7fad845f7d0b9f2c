// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

// The sound of one utterance between the synthesizer and the audio output:
// it takes stretches as they are made and hands them on in buffers of a fixed
// size, and it can end the sound at a word boundary. A stop "at the next word"
// cuts at the first word that begins at or after what has already been handed
// to the output, since sound already handed over can no longer be shortened.
class SpeechPlaybackFeed {
public:
    explicit SpeechPlaybackFeed(std::size_t bufferSamples);

    void append(const std::vector<std::int16_t>& samples, const std::vector<std::int64_t>& wordStarts);
    // Marks that no more sound will be appended.
    void finishInput() { m_inputFinished = true; }

    // The next buffer for the output, as floats in [-1, 1): at most the buffer
    // size, never past the cut; empty when nothing is ready.
    std::vector<float> takeBuffer();
    // Asks for the sound to end at the next word boundary.
    void stopAtNextWord();
    bool isStoppingAtWord() const { return m_stopAtWord; }
    // True once the cut is known; the rest need not be synthesized.
    bool hasCut() const { return m_cut.has_value(); }
    // True when nothing more will ever be handed on.
    bool isExhausted() const;
    std::int64_t handedSamples() const { return m_handed; }

private:
    std::int64_t received() const { return m_handed + std::int64_t(m_samples.size() - m_readOffset); }
    void placeCut();

    std::size_t m_bufferSamples;
    std::vector<std::int16_t> m_samples;
    std::size_t m_readOffset = 0;
    std::int64_t m_handed = 0;
    std::vector<std::int64_t> m_wordStarts;
    bool m_inputFinished = false;
    bool m_stopAtWord = false;
    std::optional<std::int64_t> m_cut;
};

} // namespace qm
