// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/StreamingAsrError.h"

#include "core/Localization.h"

namespace qm {

StreamingAsrError::StreamingAsrError(const QString& key)
    : std::runtime_error(key.toStdString())
    , m_key(key)
{
}

StreamingAsrError StreamingAsrError::requiresAppleSilicon()
{
    return StreamingAsrError(u"The Nemotron streaming speech engine is not available on Linux yet."_qs);
}

QString StreamingAsrError::localizedDescription() const
{
    return localizedFromDefaults(m_key);
}

} // namespace qm
