// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm::test {

// A conversation of two synthetic speakers: a male espeak-ng voice and
// flite's female "slt" voice take turns sentence by sentence, with half a
// second of silence between turns, as 16 kHz mono.
struct TwoVoiceFixture {
    struct Turn {
        int speaker = 0; // 0: espeak-ng, 1: flite
        double start = 0;
        double end = 0;
    };
    std::vector<float> samples;
    std::vector<Turn> turns;

    static TwoVoiceFixture make();
    // Writes the samples as a 16 kHz 16-bit WAV file; false when it cannot.
    bool write(const QString& path) const;
};

} // namespace qm::test
