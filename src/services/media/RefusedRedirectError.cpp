// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/RefusedRedirectError.h"

#include "core/Localization.h"

namespace qm::MediaDownloader {

// Words the refusal of an address on this computer or the local network in the interface language,
// with one sentence for each `Way`; throwIfLocal raises it with the default, `Way::redirect`.
RefusedRedirectError::RefusedRedirectError(Way way)
    : DownloadError(localizedFromDefaults(
          way == Way::redirect
              ? QStringLiteral(
                    "The link redirected to an address on this computer or the local network, so it was not followed.")
              : QStringLiteral("The link's page leads to an address on this computer or the local network, so it "
                               "was not fetched.")))
{
}

void RefusedRedirectError::throwIfLocal(const std::optional<QUrl>& refused, const QUrl& origin,
                                        const LocalAddressJudge& isLocal)
{
    // Nothing is thrown for a missing refusal, a target that is no web link or a redirect
    // mayFollowRedirect allows.
    if (refused && isWebLink(*refused) && !mayFollowRedirect(origin, *refused, isLocal))
        throw RefusedRedirectError();
}

} // namespace qm::MediaDownloader
