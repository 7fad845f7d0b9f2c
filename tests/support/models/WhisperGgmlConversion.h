// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::test {

// Turns OpenAI's Whisper weights in the transformers layout into one file in
// whisper.cpp's ggml form, laid out as whisper.cpp's own converter lays it out:
// the model's dimensions, the mel filter bank, the byte-level vocabulary, then
// each tensor under whisper.cpp's name, matrices in half precision and the
// rest in single precision. The real-model tests use it where the hub serves
// OpenAI's published weights but not whisper.cpp's converted files.
class WhisperGgmlConversion {
public:
    struct Sources {
        QString weights;      // model.safetensors
        QString config;       // config.json
        QString vocabulary;   // vocab.json
        QString preprocessor; // preprocessor_config.json (it carries the mel filters)
    };

    // Writes the ggml file at `output` through a temporary file moved into
    // place only when whole. Returns what went wrong, or nothing.
    static QString write(const Sources& sources, const QString& output);

    // The whisper.cpp name of a tensor of the transformers layout, or nothing
    // for one whisper.cpp does not read (the output projection, which is the
    // token embedding again).
    static QString ggmlName(const QString& transformersName);
};

} // namespace qm::test
