// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaDecodeError.h"

#include "platform/media/LibavHandles.h"

namespace qm {

MediaDecodeError::MediaDecodeError(Reason reason, const QString& message, int code)
    : std::runtime_error(message.toStdString()), m_reason(reason), m_code(code)
{
}

MediaDecodeError MediaDecodeError::libav(int code, const char* step)
{
    return MediaDecodeError(Reason::libav, QStringLiteral("%1: %2").arg(QLatin1String(step), libavText(code)), code);
}

QString MediaDecodeError::description() const
{
    return m_reason == Reason::libav ? libavText(m_code) : QString::fromStdString(what());
}

bool MediaDecodeError::isInvalidData() const
{
    return m_reason == Reason::libav && m_code == AVERROR_INVALIDDATA;
}

} // namespace qm
