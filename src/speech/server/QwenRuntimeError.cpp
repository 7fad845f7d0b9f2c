// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenRuntimeError.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm {

// Pairs a numeric code with a localized message for each way the voice runtime installation can
// fail, and turns that code into a stable name for usage events. The factories choose code and
// text, and telemetryCode later looks only at the code. In this constructor the base class is
// initialised first, so what() gets its copy of the description before the string is moved into
// the member.
QwenRuntimeError::QwenRuntimeError(int code, QString description)
    : std::runtime_error(description.toStdString()), m_code(code), m_description(std::move(description))
{
}

QwenRuntimeError QwenRuntimeError::pythonMissing()
{
    return {10, localizedFromDefaults(QStringLiteral(
                    "No suitable Python 3.10+ was found on this computer. Install Python from www.python.org "
                    "(or `brew install python`) and press Install again."))};
}

QwenRuntimeError QwenRuntimeError::lockMissing()
{
    return {13, localizedFromDefaults(QStringLiteral("This build is missing the voice-engine package list."))};
}

// The text is localized before the note is filled in, so a translation can put the placeholder
// elsewhere in the sentence.
QwenRuntimeError QwenRuntimeError::stalled(const QString& note)
{
    const QString format =
        localizedFromDefaults(QStringLiteral("%@ took too long — check the connection and press Install again."));
    return {14, formatPlaceholders(format, {note})};
}

QwenRuntimeError QwenRuntimeError::runtimeUnusable()
{
    return {15, localizedFromDefaults(
                    QStringLiteral("The voice engine installed but cannot start. Press Install again to repair it."))};
}

// The exit status becomes the error code in both branches; developer mode changes only the
// message. With status 1 the detailed text begins "Voice runtime install failed (code 1)." and
// ends with the last output lines.
QwenRuntimeError QwenRuntimeError::stepFailed(int status, bool developerMode, const QString& lastLines)
{
    if (developerMode) {
        const QString format = localizedFromDefaults(QStringLiteral("Voice runtime install failed (code %d). %@"));
        return {status, formatPlaceholders(format, {QString::number(status), lastLines})};
    }
    return {status, localizedFromDefaults(QStringLiteral(
                        "The voice engine could not be installed. Check the connection and press Install again."))};
}

// The numbers mirror those in the factories, so both must change together. An exit status such as
// 1 matches no case and gives "install.exit".
QString QwenRuntimeError::telemetryCode() const
{
    switch (m_code) {
    case 10: return QStringLiteral("python.missing");
    case 11: return QStringLiteral("python.download");
    case 12: return QStringLiteral("python.unpack");
    case 13: return QStringLiteral("lock.missing");
    case 14: return QStringLiteral("install.stalled");
    case 15: return QStringLiteral("runtime.unusable");
    default: return QStringLiteral("install.exit");
    }
}

} // namespace qm
