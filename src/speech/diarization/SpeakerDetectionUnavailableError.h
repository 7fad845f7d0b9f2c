// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// Speaker detection has no back end on this platform.
class SpeakerDetectionUnavailableError : public std::runtime_error {
public:
    static constexpr auto englishMessage = "Speaker detection is not available on this platform.";

    SpeakerDetectionUnavailableError() : std::runtime_error(englishMessage) {}

    // The message in the interface language; any thread.
    QString localizedDescription() const;
};

} // namespace qm
