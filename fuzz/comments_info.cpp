// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's comments info file ("c.info.json"), read and rendered to
// the comments document as the comments download does, with and without a cap.

#include "services/sources/CommentsDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm;
    const auto info = CommentsDocument::parseInfo(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!info)
        return 0;
    for (const qint64 cap : {qint64(0), qint64(100)}) {
        try {
            CommentsDocument::render(*info, QUrl(QStringLiteral("https://example.org/watch?v=x")), QStringLiteral("T"), cap);
        } catch (const CommentsDownloader::CommentsError&) {
            // A file without comments is an answer, not a fault.
        }
    }
    return 0;
}
