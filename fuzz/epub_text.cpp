// SPDX-License-Identifier: GPL-3.0-or-later
// One chapter of an EPUB book, read as the document reader reads it for its
// text: in one pass whatever tags are left open, so the 1 s time-out of every
// run finds a chapter that takes longer than linear time.

#include "base/CancellationError.h"
#include "documents/DocumentExtractorError.h"
#include "documents/archive/EpubText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4'194'304)
        return 0;
    const QString markup = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const QString text = qm::DocumentArchiveExtractor::epubMarkupToText(markup);
        // The text is trimmed and never holds three line feeds in a row.
        if (text != text.trimmed() || text.contains(QStringLiteral("\n\n\n")))
            __builtin_trap();
    } catch (const qm::DocumentExtractor::Error&) {
        // past the parser's nesting limit: the chapter is refused by name
    }
    return 0;
}
