// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpHeaderLines.h"

namespace qm {

void readHeaderLine(const QByteArray& line, HttpHeaders& headers)
{
    if (line.startsWith("HTTP/")) {
        headers.clear();
        return;
    }
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return;
    // Fields come only from these lines, so the last one is the field read last.
    if (!headers.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
        headers.continueLast(trimmed);
        return;
    }
    const qsizetype colon = trimmed.indexOf(':');
    if (colon > 0)
        headers.add(trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed());
}

} // namespace qm
