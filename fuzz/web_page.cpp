// SPDX-License-Identifier: GPL-3.0-or-later
// A web page read by the converter's HTML reader: with the charset the page
// declares (or the bytes' own), and as UTF-8, as a web archive hands it on.

#include "documents/DocumentExtractorError.h"
#include "documents/TextDecoding.h"
#include "documents/convert/HtmlTextReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::DocumentExtractor::maximumTextFileBytes)
        return 0;
    const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& encoding : {QByteArray(), QByteArray("UTF-8")}) {
        try {
            qm::DocumentExtractor::htmlToText(page, QStringLiteral("page.html"), encoding);
        } catch (const qm::DocumentExtractor::Error&) {
            // a refused page is an answer, not a fault
        }
    }
    return 0;
}
