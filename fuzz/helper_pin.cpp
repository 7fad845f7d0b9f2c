// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's pin file (address, size and digest of the one trusted
// release), read as the helper's locator reads the one in the resources.

#include "FuzzInputFile.h"
#include "services/media/helper/HelperPin.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qm::MediaDownloader::HelperPin;
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("yt-dlp-helper-pin.json"));
    const HelperPin pin = HelperPin::fromFile(path);
    pin.canDownload();
    return 0;
}
