// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/helper/HelperLinkArgument.h"

#include "core/Localization.h"
#include "services/media/DownloadError.h"
#include "services/media/WebLink.h"

namespace qm::MediaDownloader {

// Gives a web link as fully encoded text for the helper's command line; the leading dash is looked
// for in that same text, so what is tested is what is passed.
QString helperLinkArgument(const QUrl& url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    if (!isWebLink(url) || text.startsWith(u'-'))
        throw DownloadError(localizedFromDefaults(
            QStringLiteral("The download helper only opens web links that start with http:// or https://.")));
    return text;
}

} // namespace qm::MediaDownloader
