// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/LinkTooSlowError.h"

#include "core/Localization.h"

namespace qm::MediaDownloader {

LinkTooSlowError::LinkTooSlowError()
    : HttpError(HttpError::Kind::TimedOut, QStringLiteral("the link download passed its overall limit"))
{
}

QString LinkTooSlowError::userMessage()
{
    return localizedFromDefaults(QStringLiteral(
        "The download was too slow and was stopped before it finished. Try again later or use another link."));
}

} // namespace qm::MediaDownloader
