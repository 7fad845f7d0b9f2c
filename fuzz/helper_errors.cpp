// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's error output, read for the failure code of the usage
// record and the sentence shown to the user, as a failed helper run is.

#include "services/media/helper/HelperFailure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qm::MediaDownloader;
    const QString errorText = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    needsApplicationUpdate(classifyFailure(errorText));
    friendlyFailure(errorText);
    return 0;
}
