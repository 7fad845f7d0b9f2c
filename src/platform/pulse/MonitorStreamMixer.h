// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace qm {

// Mixes several monitor streams of one program (a program may play through
// more than one stream at once) into one stream of interleaved float frames.
// Each stream writes at its own cursor on a shared timeline that starts where
// the stream joined; frames are handed on once the leading stream is `slack`
// frames ahead of them, so a stream that delivers a little later is still
// mixed in. A stream that falls further behind resumes at the current end.
// One stream alone passes through without delay. Not thread-safe.
class MonitorStreamMixer {
public:
    MonitorStreamMixer(int channels, std::int64_t slackFrames);

    void removeStream(std::uint32_t key);
    // Adds `frames` frames of stream `key` and returns the frames now complete.
    std::vector<float> add(std::uint32_t key, const float* interleaved, int frames);
    // Everything still held, for the end of a capture.
    std::vector<float> flush();

private:
    std::vector<float> takeUpTo(std::int64_t frame);

    int m_channels;
    std::int64_t m_slack;
    std::int64_t m_emitted = 0;            // frames handed on so far
    std::vector<float> m_pending;          // frames from m_emitted on, summed
    std::map<std::uint32_t, std::int64_t> m_cursors;
};

} // namespace qm
