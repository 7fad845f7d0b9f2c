// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as the user-defaults store reads it when it starts.

#include "FuzzInputFile.h"
#include "platform/UserDefaultsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("settings.json"));
    qm::UserDefaultsFile::open(path);
    return 0;
}
