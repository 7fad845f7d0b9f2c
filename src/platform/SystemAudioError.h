// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CodedError.h"

#include <QString>

namespace qm {

// A failure of system-audio capture, in the domain "SystemAudio": a code and the
// description that callers log and may show.
class SystemAudioError : public CodedError {
public:
    enum Code : int {
        soundServerUnreachable = -1,
        noOutputDevice = -2,
        targetAppNotRunning = -3,
        streamFailed = -4,
    };

    using CodedError::CodedError;

    // The two failures every source reports the same way; plain English, as
    // they name the cause for the log (callers show their own fallback).
    static SystemAudioError noOutputDeviceError()
    {
        return {Code::noOutputDevice, QStringLiteral("No audio output device available.")};
    }
    static SystemAudioError targetAppNotRunningError()
    {
        return {Code::targetAppNotRunning, QStringLiteral("Target app is not running. Launch it first.")};
    }
};

} // namespace qm
