// SPDX-License-Identifier: GPL-3.0-or-later
// The local voice pack's pins file, read as a configuration file and turned
// into the pack's artifact table as the voice engine does.

#include "FuzzInputFile.h"
#include "core/ConfigurationFile.h"
#include "speech/voice/SupertonicModelPins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("supertonic-model-pins.json"));
    const QJsonObject object = qm::readConfigurationFile(path, QStringLiteral("Voice pack pins"));
    qm::SupertonicModelPins::fromJson(object).artifacts();
    return 0;
}
