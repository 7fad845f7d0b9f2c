// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Whether a file has the shape whisper.cpp's loaders expect, read before they
// see it: their readers trust the header (a count of layers sizes an array, a
// length a buffer, a type indexes a table) and stop the process on a file
// of another kind, or one byte changed. The header's figures, the number of
// tensors they imply, and each tensor's size are checked against the file's
// length and against each other, so every allocation the loader makes from
// them is bounded by what the file holds. A file that passes can still fail
// to load; the loader then says so itself.
class GgmlModelFileShape {
public:
    // A voice activity (Silero) model as whisper_vad_init_with_params reads it.
    static bool isVoiceActivityModel(const QString& path);
    // A Whisper model as whisper_init_with_params reads it.
    static bool isWhisperModel(const QString& path);
};

} // namespace qm
