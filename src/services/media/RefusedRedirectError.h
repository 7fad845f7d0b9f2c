// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/DownloadError.h"

namespace qm::MediaDownloader {

// A link on the public internet that redirected to this computer or the local
// network. The redirect is not followed, and no other way of getting the
// media is tried for the link: the user is told why, in the interface language.
class RefusedRedirectError : public DownloadError {
public:
    RefusedRedirectError();
};

} // namespace qm::MediaDownloader
