// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperModelLoadError.h"

#include "core/Localization.h"

namespace qm {

namespace {

std::string localizedMessage(WhisperModelLoadError::Reason reason)
{
    const char* english = reason == WhisperModelLoadError::Reason::unsupportedProcessor
        ? WhisperModelLoadError::unsupportedProcessorMessage
        : WhisperModelLoadError::unreadableModelMessage;
    return localizedFromDefaults(QString::fromUtf8(english)).toStdString();
}

} // namespace

WhisperModelLoadError::WhisperModelLoadError(Reason reason) : std::runtime_error(localizedMessage(reason)), m_reason(reason) {}

} // namespace qm
