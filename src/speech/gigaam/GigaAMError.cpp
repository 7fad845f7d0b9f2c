// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMError.h"

#include "core/PlaceholderFormat.h"
#include "models/ModelMessages.h"

namespace qm {

// Builds the engine's errors from a message key and its arguments. The constructor formats the
// text once for what() and keeps key and arguments, so that message() and localizedDescription()
// can format it again on demand. The base class is initialised first, so it reads key and
// arguments while they are still whole; only afterwards are they moved into the members.
GigaAMError::GigaAMError(int code, QString key, QStringList arguments)
    : std::runtime_error(formatPlaceholders(key, arguments).toStdString())
    , m_code(code)
    , m_key(std::move(key))
    , m_arguments(std::move(arguments))
{
}

GigaAMError GigaAMError::downloadFailed(const QString& remotePath)
{
    return GigaAMError(1, u"download failed: %@"_qs, {remotePath});
}

GigaAMError GigaAMError::invalidPinnedModelURL(const QString& remotePath)
{
    return GigaAMError(3, u"invalid pinned model URL: %@"_qs, {remotePath});
}

GigaAMError GigaAMError::notInstalledLocally()
{
    return GigaAMError(4, u"GigaAM is not installed locally"_qs);
}

GigaAMError GigaAMError::noCTCOutput()
{
    return GigaAMError(5, u"model returned no CTC output"_qs);
}

GigaAMError GigaAMError::disabledByPolicy()
{
    return GigaAMError(6, u"This optional speech pack is disabled by the signed distribution policy."_qs);
}

QString GigaAMError::message() const
{
    return formatPlaceholders(m_key, m_arguments);
}

QString GigaAMError::localizedDescription() const
{
    return modelmessages::localized(m_key, m_arguments);
}

} // namespace qm
