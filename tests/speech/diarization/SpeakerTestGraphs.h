// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace qm::test {

// Small speaker graphs with exactly known behaviour, and the two-tone voices
// they tell apart, for running the speaker pipeline on the real inference
// runtime.
//
// Voice A alternates 300 Hz and 600 Hz every 0.1 s, voice B 1500 Hz and
// 3000 Hz. The segmentation graph cuts a 10 s window into 500 frames of
// 20 ms, measures the energy of the four tones in each (all whole cycles in a
// frame) and scores local speaker 0 for A, 1 for B, nobody for silence. The
// voiceprint graph answers each band's variance over the frames it is given:
// A's voiceprints weigh the low bands, B's the high ones.
struct SpeakerTestGraphs {
    enum class Voiceprints { bandVariance, zeros, notANumber };

    static constexpr int framesPerWindow = 500;

    // `classes` other than 7 makes a graph of the wrong shape.
    static QByteArray segmentation(int classes = 7);
    static QByteArray embedding(Voiceprints kind = Voiceprints::bandVariance);

    // Graphs for real speech, the espeak-ng and flite voices of the two-voice
    // fixture: segmentation splits voiced 80 ms frames (125 per window) by
    // pitch, the energy at 75-125 Hz against 160-270 Hz (averaged over the
    // voiced frames of the surrounding 0.9 s), so the lower voice is local
    // speaker 0 and the higher one 1;
    // the voiceprint is the variance of the 16 lowest bands, where the
    // harmonics of the two pitches fall.
    static QByteArray pitchSegmentation();
    // A segmentation graph whose frames lie like the published graph's:
    // 270 samples apart and 991 wide (589 in a 10 s window). A frame where
    // the mean power is above 0.0225 (more than half of it a 0.3 voice) is
    // local speaker 0 alone, any other nobody.
    static QByteArray convolutionSegmentation();
    static QByteArray lowBandEmbedding();

    // Writes both graphs where the back ends look for them under `store`.
    static void writeStore(const QString& store, Voiceprints kind = Voiceprints::bandVariance);
    static void writeStore(const QString& store, const QByteArray& segmentation, const QByteArray& embedding);

    // `seconds` of voice 0 (A) or 1 (B) at amplitude 0.3, starting in phase.
    static std::vector<float> voice(int speaker, double seconds);
    // A 0-4 s, B 4-9 s, A 9-12 s.
    static std::vector<float> threeTurns();
};

} // namespace qm::test
