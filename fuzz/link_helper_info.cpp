// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's "-J" info JSON, read and turned into download choices as
// the link probe does.

#include "services/media/LinkProbe.h"
#include "services/media/VideoFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm::MediaDownloader;
    const auto probe = parseProbeOutput(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (probe)
        formatChoices(probe->formats, probe->duration);
    return 0;
}
