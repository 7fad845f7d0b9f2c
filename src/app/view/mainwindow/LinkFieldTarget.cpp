// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFieldTarget.h"

#include "services/media/WebLink.h"

namespace qm {

// Runs its tests in order and the first match wins; text that passes none gets the default kind
// `none` and an empty URL.
LinkFieldTarget LinkFieldTarget::of(const QString& trimmedText)
{
    if (trimmedText.isEmpty())
        return {};
    // Must come before URL parsing, which would take the "#1.wav" of "/tmp/a#1.wav" for a
    // fragment.
    if (trimmedText.startsWith(QLatin1Char('/')))
        return {Kind::localFile, QUrl::fromLocalFile(trimmedText)};
    const QUrl url(trimmedText);
    if (!url.isValid())
        return {};
    if (url.isLocalFile() && !url.toLocalFile().isEmpty())
        return {Kind::localFile, url};
    if (MediaDownloader::isWebLink(url) && !url.host().isEmpty())
        return {Kind::webLink, url};
    return {};
}

} // namespace qm
