// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace qm {

// Hands a recording that arrives a piece at a time to the decoder a second at
// a time, in order and whole, as pocketsphinx_continuous reads a file: the
// decoder's own voice-activity detector decides where utterances end and which
// frames its search never sees. Leaving silent seconds out instead cut
// utterances short of the detector's own end and changed the noise level it
// learns, so words came out otherwise ("for up close" for "four of clubs").
// Each second comes with the audio that follows it, up to `lookaheadSamples`,
// so an utterance that runs on can be cut where the audio ahead is quietest
// (PocketsphinxUtterancePlan). What is held stays within twice the lookahead
// and a second, whatever the length of the file.
class PocketsphinxUtteranceStream {
public:
    static constexpr std::size_t blockSamples = 16000;
    static constexpr std::size_t lookaheadSamples = 10 * 16000;
    // A second whose level stays below this (about -60 dBFS, under the noise
    // floor of a room) counts as silent.
    static constexpr double silenceRMS = 32.0;

    // Receives the file's next second: where it starts in the file, the held
    // audio from there on, and how many samples of it the second has. The
    // audio goes on past the second with what follows it, as far as held.
    using Second = std::function<void(std::size_t firstSample, std::span<const std::int16_t> audio, std::size_t length)>;

    explicit PocketsphinxUtteranceStream(Second second);

    void take(std::span<const std::int16_t> samples);
    // Hands over what is left once the file has ended.
    void finish();

    // The most samples held at once so far.
    std::size_t peakHeldSamples() const { return m_peakHeld; }

    // Whether the level of `samples` stays below `silenceRMS`; judged by the
    // mean square, so one loud moment is enough to keep them.
    static bool isSilent(std::span<const std::int16_t> samples);

private:
    std::size_t heldSamples() const { return m_held.size() - m_front; }
    void handOverSecond();

    Second m_second;
    std::vector<std::int16_t> m_held; // from m_front on: not handed over yet
    std::size_t m_front = 0;
    std::size_t m_frontSample = 0; // where m_held[m_front] lies in the file
    std::size_t m_peakHeld = 0;
};

} // namespace qm
