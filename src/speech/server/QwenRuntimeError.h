// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/TelemetryCodedError.h"

#include <QString>

#include <stdexcept>

namespace qm {

// A failure of the voice runtime installer, in the error domain "QwenRuntime",
// with its numeric code and the message the installer shows. Codes 10 to 15
// name the installer's own causes; any other code is the exit status of the
// install step that failed.
class QwenRuntimeError : public std::runtime_error, public TelemetryCodedError {
public:
    static constexpr const char* domain = "QwenRuntime";

    // Code 10: no candidate interpreter is a usable Python 3.10 or later.
    static QwenRuntimeError pythonMissing();
    // Code 13: the application package carries no hashed package list.
    static QwenRuntimeError lockMissing();
    // Code 14: the step whose status text is `note` fell silent for too long.
    static QwenRuntimeError stalled(const QString& note);
    // Code 15: the runtime was installed but cannot import its server, or its
    // verification could not be recorded.
    static QwenRuntimeError runtimeUnusable();
    // An install step exited with `status`; with developer mode on, the message
    // names the status and the last output lines.
    static QwenRuntimeError stepFailed(int status, bool developerMode, const QString& lastLines);

    int code() const { return m_code; }
    // The message in the interface language.
    QString description() const { return m_description; }
    // The short code of usage events: "python.missing" … "runtime.unusable",
    // "install.exit" for an exit status outside 10 to 15.
    QString telemetryCode() const override;

private:
    QwenRuntimeError(int code, QString description);

    int m_code;
    QString m_description;
};

} // namespace qm
