// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qm {

// Gathers samples that arrive a piece at a time into the decoder's
// utterances, holding at most one utterance and a second of audio whatever
// the length of the file. The audio is judged a second at a time: a second
// whose level stays below `silenceRMS` (about -60 dBFS, under the noise floor
// of a room) is never decoded; it ends the utterance before it, and the next
// one starts after it. Speech is cut where PocketsphinxUtterancePlan cuts it.
// Every utterance is handed over with its first sample's place in the file,
// always on a frame boundary, so word times stay those of the file.
class PocketsphinxUtteranceStream {
public:
    static constexpr std::size_t blockSamples = 16000;
    static constexpr double silenceRMS = 32.0;

    // Receives each utterance: where it starts in the file, and its samples.
    using Utterance = std::function<void(std::size_t firstSample, std::span<const std::int16_t> samples)>;

    explicit PocketsphinxUtteranceStream(Utterance utterance);

    void take(std::span<const std::int16_t> samples);
    // Hands over what is left once the file has ended.
    void finish();

    // The most samples held at once so far.
    std::size_t peakHeldSamples() const { return m_peakHeld; }
    // Samples judged silent, never handed over.
    std::size_t skippedSamples() const { return m_skipped; }

private:
    void closeBlock();
    void handOverPending(std::size_t count);
    void noteHeld();

    Utterance m_utterance;
    std::vector<std::int16_t> m_block;   // the second being gathered
    std::vector<std::int16_t> m_pending; // speech not handed over yet
    std::size_t m_pendingStart = 0;      // where m_pending starts in the file
    std::size_t m_peakHeld = 0;
    std::size_t m_skipped = 0;
};

} // namespace qm
