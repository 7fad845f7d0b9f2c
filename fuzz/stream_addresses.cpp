// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's "-g" answer (one stream address a line), read for the
// file name of the first stream as the download's name hint does.

#include "services/media/StreamFileName.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::MediaDownloader::fileNameFromStreamAddresses(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
