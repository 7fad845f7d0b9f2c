// SPDX-License-Identifier: GPL-3.0-or-later
// The application package's Info.json, read and its entries looked up as the
// application does.

#include "FuzzInputFile.h"
#include "core/ApplicationPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("Info.json"));
    const qm::ApplicationPackage package(qm::ApplicationPackage::readInfo(path));
    package.bundleIdentifier();
    package.shortVersion();
    package.string(QLatin1String(qm::ApplicationPackage::feedUrlKey));
    return 0;
}
