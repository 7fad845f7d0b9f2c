// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SpeechAudioStream.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

// Reads an audio file as 16 kHz mono 16-bit samples for the system recogniser.
class SpeechAudioReader {
public:
    virtual ~SpeechAudioReader() = default;

    // The whole file at once. Throws SpeechAudioFileError when the file cannot
    // be read in that form.
    virtual std::vector<std::int16_t> read(const QString& path) const = 0;

    // The file opened for reading a piece at a time; throws as `read` does
    // when it cannot be opened. By default the whole file is read here and
    // handed over in one piece: a reader of long files streams instead.
    virtual std::unique_ptr<SpeechAudioStream> open(const QString& path) const;
};

} // namespace qm
