// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The Whisper-family engine has no back end on this platform.
class WhisperUnavailableError : public std::runtime_error {
public:
    static constexpr auto englishMessage = "The Whisper speech engine is not available on this platform.";

    WhisperUnavailableError() : std::runtime_error(englishMessage) {}

    // The message in the interface language; any thread.
    QString localizedDescription() const;
};

} // namespace qm
