// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpHeaderLines.h"

namespace qm {

void HttpHeaderLines::read(const QByteArray& line, HttpHeaders& headers)
{
    if (line.startsWith("HTTP/")) {
        headers.clear();
        m_canContinue = false;
        return;
    }
    const QByteArray trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return;
    if (m_canContinue && (line.startsWith(' ') || line.startsWith('\t'))) {
        headers.continueLast(trimmed);
        return;
    }
    const qsizetype colon = trimmed.indexOf(':');
    if (colon <= 0)
        return;
    headers.add(trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed());
    m_canContinue = true;
}

} // namespace qm
