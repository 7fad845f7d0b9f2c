// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/LinkTooSlowError.h"

#include "core/FailureCause.h"
#include "core/Localization.h"

namespace qm::MediaDownloader {

// Labels the failure as a time-out with a fixed technical text; the sentence for users is looked
// up separately, in the current language.
LinkTooSlowError::LinkTooSlowError()
    : HttpError(HttpError::Kind::TimedOut, QStringLiteral("the link download passed its overall limit"))
{
}

QString LinkTooSlowError::userMessage()
{
    return localizedFromDefaults(failureCauseKey(FailureCause::linkTooSlow));
}

} // namespace qm::MediaDownloader
