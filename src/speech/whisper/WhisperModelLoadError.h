// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A Whisper model file that whisper.cpp could not load: not there at all,
// damaged, cut short, not a Whisper model, or the processor lacks the
// instructions the engine was built for. Its what() is the localized message, so that the preparation's
// failure note shows it as it is.
class WhisperModelLoadError : public std::runtime_error {
public:
    enum class Reason { unreadableModel, missingModel, unsupportedProcessor };

    static constexpr auto unreadableModelMessage =
        "The speech model file could not be loaded: it is damaged or not a Whisper model.";
    static constexpr auto missingModelMessage = "The speech model file could not be loaded: it is missing.";
    static constexpr auto unsupportedProcessorMessage =
        "This computer's processor lacks AVX2, FMA and F16C, which the Whisper speech engine needs.";

    explicit WhisperModelLoadError(Reason reason);
    // The failure of a load of the file at `path`: missing when nothing is
    // there (now: a file removed while it loaded counts as missing too),
    // else unreadable.
    static WhisperModelLoadError unloadable(const QString& path);

    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

} // namespace qm
