// SPDX-License-Identifier: GPL-3.0-or-later
// The CTC speech packs' pins file (repositories and file digests), read as
// the engine reads the one in the application resources.

#include "FuzzInputFile.h"
#include "speech/gigaam/GigaAMModelPins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("gigaam-model-pins.json"));
    qm::GigaAMModelPins::read(path);
    return 0;
}
