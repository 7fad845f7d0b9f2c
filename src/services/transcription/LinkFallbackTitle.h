// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm {

// The title of a link's transcript when its download brought none: for a
// YouTube link "YouTube · " and the video's query (without "v=") or, with no
// query, the id in its path; for another host the host (with the port the link
// names) and path; without a host the last path component.
QString linkFallbackTitle(const QUrl& link);

} // namespace qm
