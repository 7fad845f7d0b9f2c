// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperModelLoadError.h"

#include "core/Localization.h"

#include <QFileInfo>

namespace qm {

namespace {

const char* englishMessage(WhisperModelLoadError::Reason reason)
{
    using Reason = WhisperModelLoadError::Reason;
    switch (reason) {
    case Reason::missingModel: return WhisperModelLoadError::missingModelMessage;
    case Reason::unsupportedProcessor: return WhisperModelLoadError::unsupportedProcessorMessage;
    case Reason::unreadableModel: break;
    }
    return WhisperModelLoadError::unreadableModelMessage;
}

std::string localizedMessage(WhisperModelLoadError::Reason reason)
{
    return localizedFromDefaults(QString::fromUtf8(englishMessage(reason))).toStdString();
}

} // namespace

WhisperModelLoadError::WhisperModelLoadError(Reason reason) : std::runtime_error(localizedMessage(reason)), m_reason(reason) {}

WhisperModelLoadError WhisperModelLoadError::unloadable(const QString& path)
{
    // A link that leads nowhere is no file either.
    return WhisperModelLoadError(QFileInfo::exists(path) ? Reason::unreadableModel : Reason::missingModel);
}

} // namespace qm
