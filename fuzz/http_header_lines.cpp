// SPDX-License-Identifier: GPL-3.0-or-later
// A response head as libcurl hands it to the HTTP client: one line at a time,
// each with its line end, read into the response's fields.

#include "platform/http/HttpHeaderLines.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray head(reinterpret_cast<const char*>(data), qsizetype(size));
    qm::HttpHeaders headers;
    qsizetype start = 0;
    while (start < head.size()) {
        const qsizetype end = head.indexOf('\n', start);
        const qsizetype next = end < 0 ? head.size() : end + 1;
        qm::readHeaderLine(head.mid(start, next - start), headers);
        start = next;
    }
    headers.value("Content-Type");
    return 0;
}
