// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::test {

// Writes a tiny Whisper model in whisper.cpp's ggml file layout: the magic,
// hyper-parameters of a 4-layer model 16 wide (multilingual vocabulary size,
// so language detection and translation run), mel filters, a vocabulary and
// seeded random float32 tensors. whisper.cpp loads and runs it in a moment;
// its transcripts are nonsense with real timings.
struct TinyWhisperModelFile {
    qint64 size = 0;
    qint64 firstTensorOffset = 0; // where the vocabulary ends
};
TinyWhisperModelFile writeTinyWhisperModel(const QString& path);

} // namespace qm::test
