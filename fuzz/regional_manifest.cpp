// SPDX-License-Identifier: GPL-3.0-or-later
// The regional model manifest as the catalog reads it: refused above the
// catalog's size cap, then decoded and validated.

#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDistribution.h"

#include <QByteArray>

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::RegionalModelCatalog::maximumManifestSize)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        qm::RegionalModelDistribution::Manifest::decode(text).validate();
    } catch (const std::exception&) {
        // A refused manifest is an answer, not a fault.
    }
    return 0;
}
