// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/DownloadError.h"
#include "services/media/WebLink.h"

#include <QUrl>

namespace qm::MediaDownloader {

// A link on the public internet that redirected to this computer or the local
// network, or whose page sent the download helper there. The redirect is not
// followed, and no other way of getting the media is tried for the link: the
// user is told why, in the interface language.
class RefusedRedirectError : public DownloadError {
public:
    enum class Way { redirect, page };
    explicit RefusedRedirectError(Way way = Way::redirect);

    // Throws when the redirect a request for `origin` was refused (`refused`,
    // the response's refusedRedirect) led onto this computer or the local network.
    static void throwIfLocal(const std::optional<QUrl>& refused, const QUrl& origin, const LocalAddressJudge& isLocal);
};

} // namespace qm::MediaDownloader
