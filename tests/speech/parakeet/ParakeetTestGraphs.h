// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm::test {

// Stand-ins for the three graphs of a Parakeet ONNX pack, with the published
// tensor names, whose outputs are known exactly:
// - the front end averages every 160 samples (10 ms) into one feature value,
//   copied into all 128 bins;
// - the encoder averages the bins and then every 8 feature frames, so one
//   encoded frame is the mean sample value of 80 ms, copied `dimension` times;
// - the decoder-joint scores token k by how close the frame's value is to
//   `amplitude(k)` and the blank highest for silence or for the value of the
//   token emitted last, so a stretch of one amplitude reads as one token. Its
//   duration scores are fixed: `durationIndex` wins.
struct ParakeetTestGraphs {
    static constexpr int samplesPerFrame = 1280;
    static constexpr int dimension = 4;

    // The pieces of the vocabulary; the blank "<blk>" follows as the last id.
    static QStringList pieces();
    // The sample value that reads as piece `id`.
    static float amplitude(int id);

    static QByteArray frontEnd();
    static QByteArray encoder();
    static QByteArray decoderJoint(int durationIndex);
    // "vocab.txt" of the pieces and the blank.
    static QByteArray vocabulary();

    // Writes the pack's four files, named as published, into `folder`.
    static void writePack(const QString& folder, int durationIndex = 1);
};

// Audio for the stand-ins: silence with pieces laid on whole encoder frames.
struct ParakeetTestAudio {
    struct Piece {
        int id = 0;
        int frame = 0;
        int frames = 4;
    };
    static std::vector<float> make(int totalFrames, const std::vector<Piece>& pieces);
};

} // namespace qm::test
