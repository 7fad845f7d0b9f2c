// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicError.h"

#include "core/Localization.h"

namespace qm {

SupertonicError::SupertonicError(int code, QString description)
    : std::runtime_error(description.toStdString()), m_code(code), m_description(std::move(description))
{
}

SupertonicError SupertonicError::packIncomplete()
{
    return {2, QStringLiteral("The local voice pack is incomplete.")};
}

SupertonicError SupertonicError::disabledByPolicy()
{
    return {4, QStringLiteral("The optional local voice is disabled by the signed distribution policy.")};
}

SupertonicError SupertonicError::voiceNotInstalled()
{
    return {5, localizedFromDefaults(QStringLiteral("The selected voice is not installed. Install it in Settings."))};
}

QString SupertonicError::telemetryCode() const
{
    switch (m_code) {
    case 1: return QStringLiteral("download.failed");
    case 2: return QStringLiteral("model.unpinned");
    case 3: return QStringLiteral("url.invalid");
    case 4: return QStringLiteral("policy.denied");
    default: return QStringLiteral("engine.failed");
    }
}

} // namespace qm
