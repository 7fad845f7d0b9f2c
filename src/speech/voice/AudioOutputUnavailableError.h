// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The audio output could not be opened for the voice's samples (no such
// format, no device), so nothing of a speak would be heard.
class AudioOutputUnavailableError : public std::runtime_error {
public:
    AudioOutputUnavailableError();

    // In the interface language.
    QString localizedDescription() const;
};

} // namespace qm
