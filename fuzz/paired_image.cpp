// SPDX-License-Identifier: GPL-3.0-or-later
// The one image a phone request may carry, checked as the phone link checks
// it before the answer engine sees it.

#include "link/PairedImage.h"
#include "link/QMLinkError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        qm::PairedImage::check(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const qm::QMLinkError&) {
        // a refused image is an answer, not a fault
    }
    return 0;
}
