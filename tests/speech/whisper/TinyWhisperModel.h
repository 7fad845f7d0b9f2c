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

// The text of a text token of that model: a space and the token's number in
// letters ("a" for 0, "b" for 1, "ba" for 26), so that whisper.cpp's
// tokenizer, which splits letters from digits, finds every token whole.
QString tinyWhisperWord(int token);

} // namespace qm::test
