// SPDX-License-Identifier: GPL-3.0-or-later
// A chunk of the link helper's standard output, read as the video download's
// progress reader reads it: split into lines, each checked for the track it
// names and for a "[download]" progress figure.

#include "services/media/helper/HelperOutput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm::MediaDownloader;
    static const std::optional<QString> pictureId(QStringLiteral("137"));
    static const std::optional<QString> soundId(QStringLiteral("140"));
    const auto text = decodeChunk(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!text)
        return 0;
    for (const QString& line : splitLines(*text)) {
        stageForLine(line, pictureId, soundId);
        parseProgressLine(line);
    }
    return 0;
}
