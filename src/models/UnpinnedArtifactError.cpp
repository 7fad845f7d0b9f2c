// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/UnpinnedArtifactError.h"

#include "models/ModelMessages.h"

namespace qm {

UnpinnedArtifactError::UnpinnedArtifactError(QString name)
    : std::runtime_error("unpinned artifact")
    , m_name(std::move(name))
{
    // what() carries the user message so that generic handlers show it too.
    static_cast<std::runtime_error&>(*this) = std::runtime_error(message().toStdString());
}

QString UnpinnedArtifactError::message() const
{
    return u"This build has no SHA-256 digest for %1, so it cannot be downloaded or verified."_qs.arg(m_name);
}

QString UnpinnedArtifactError::localizedDescription() const
{
    return modelmessages::localized(u"This build has no SHA-256 digest for %@, so it cannot be downloaded or verified."_qs,
                                    {m_name});
}

} // namespace qm
