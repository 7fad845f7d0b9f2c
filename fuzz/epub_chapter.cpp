// SPDX-License-Identifier: GPL-3.0-or-later
// A chapter file of a book being translated: decoded as the chapter loop
// decodes it, cut at its body, and put back together with its declaration
// rewritten, which must keep everything outside the body as it was.

#include "documents/repack/BodySplit.h"
#include "documents/repack/ChapterText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4'194'304)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString chapter = qm::DocumentRepacker::decodeChapter(bytes);
    const qm::DocumentRepacker::BodySplit split = qm::DocumentRepacker::splitAtBody(chapter);
    if (split.prefix + split.body + split.suffix != chapter)
        std::abort();
    if (!split.suffix.isEmpty() && !split.suffix.startsWith(QStringLiteral("</body>"), Qt::CaseInsensitive))
        std::abort();
    // Only the declaration's encoding name changes.
    const QString written = qm::DocumentRepacker::declaringUtf8(chapter);
    if (written.size() != chapter.size() && !written.contains(QStringLiteral("UTF-8")))
        std::abort();
    qm::DocumentRepacker::cyrillicLetters(chapter);
    return 0;
}
