// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Whisper models write what they hear that is not speech as annotations:
// whisper.cpp's models write "[BLANK_AUDIO]" for silence, and every Whisper
// model writes sounds as "[MUSIC]", "(applause)", "*wind*" or music notes,
// often inventing one for a hiss. A segment made only of such annotations is
// no speech, so the engine leaves it out of the transcript.
class WhisperNonSpeechText {
public:
    // Whether `text` holds annotations and punctuation only (and something).
    static bool isAnnotationOnly(const QString& text);
};

} // namespace qm
