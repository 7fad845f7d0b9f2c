// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMError.h"

#include "core/Localization.h"

namespace qm {

GigaAMError::GigaAMError(int code, QString message)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_message(std::move(message))
{
}

GigaAMError GigaAMError::noCTCOutput()
{
    return GigaAMError(5, u"model returned no CTC output"_qs);
}

QString GigaAMError::localizedDescription() const
{
    return localizedFromDefaults(m_message);
}

} // namespace qm
