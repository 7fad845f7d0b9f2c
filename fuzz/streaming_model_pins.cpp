// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming speech model's pins file (pack-relative paths with sizes and
// digests), read as the engine reads the one in the application resources.

#include "FuzzInputFile.h"
#include "speech/nemotron/NemotronModelPins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("nemotron-model-pins.json"));
    qm::NemotronModelPins::read(path).isEmpty();
    return 0;
}
