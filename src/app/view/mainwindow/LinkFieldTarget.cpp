// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkFieldTarget.h"

namespace qm {

LinkFieldTarget LinkFieldTarget::of(const QString& trimmedText)
{
    if (trimmedText.isEmpty())
        return {};
    if (trimmedText.startsWith(QLatin1Char('/')))
        return {Kind::localFile, QUrl::fromLocalFile(trimmedText)};
    const QUrl url(trimmedText);
    if (!url.isValid())
        return {};
    if (url.isLocalFile() && !url.toLocalFile().isEmpty())
        return {Kind::localFile, url};
    // QUrl keeps the scheme in lower case, so "HTTPS://" passes too.
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (web && !url.host().isEmpty())
        return {Kind::webLink, url};
    return {};
}

} // namespace qm
