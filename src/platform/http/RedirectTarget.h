// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm {

// Where a redirect leads: the absolute address, resolved against the request's
// own, and the Location field as the server wrote it. QUrl lower-cases a
// scheme while parsing, so a guard that must see "HTTPS://..." as written
// reads `written`; one that judges the address only takes the target as a QUrl.
struct RedirectTarget {
    QUrl url;
    QString written;

    operator const QUrl&() const { return url; }
};

} // namespace qm
