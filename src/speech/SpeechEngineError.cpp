// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/SpeechEngineError.h"

#include "core/Localization.h"

namespace qm {

// Carries one English text twice: as `what()` for standard handlers, and as the key that
// `localizedDescription` looks up.
SpeechEngineError::SpeechEngineError(int code, QString message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(std::move(message))
{
}

QString SpeechEngineError::localizedDescription() const
{
    return localizedFromDefaults(m_message);
}

} // namespace qm
