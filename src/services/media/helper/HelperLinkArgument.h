// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm::MediaDownloader {

// The link as the helper's last argument, after "--": only a web link (see
// isWebLink), whose text begins with its scheme, is passed. A link that is not
// one, or whose text would begin with "-" and so read as an option, is
// refused with a DownloadError before the helper is started.
QString helperLinkArgument(const QUrl& url);

} // namespace qm::MediaDownloader
