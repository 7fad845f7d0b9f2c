// SPDX-License-Identifier: GPL-3.0-or-later
// A subtitle or lyric file read into SRT, as document reading does. The first
// byte picks the extension (ass, ssa, sbv, lrc, ttml, dfxp, smi, sami, sub),
// the rest is the file's text.

#include "documents/DocumentExtractorError.h"
#include "documents/SubtitleImport.h"

#include <QString>

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::array<const char*, 9> extensions{"ass", "ssa", "sbv", "lrc", "ttml",
                                                       "dfxp", "smi", "sami", "sub"};
    if (size == 0)
        return 0;
    const QString extension = QString::fromLatin1(extensions[data[0] % extensions.size()]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        qm::SubtitleImport::parse(text, extension);
    } catch (const qm::DocumentExtractor::Error&) {
        // A file with no cue, or one refused whole, is an answer, not a fault.
    }
    return 0;
}
