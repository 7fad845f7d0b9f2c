// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace qm {

// Reads an audio file as 16 kHz mono 16-bit samples for the system recogniser.
class SpeechAudioReader {
public:
    virtual ~SpeechAudioReader() = default;

    // Throws SpeechAudioFileError when the file cannot be read in that form.
    virtual std::vector<std::int16_t> read(const QString& path) const = 0;
};

} // namespace qm
