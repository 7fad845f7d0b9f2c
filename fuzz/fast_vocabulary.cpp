// SPDX-License-Identifier: GPL-3.0-or-later
// The fast engine's token table "parakeet_vocab.json", read as the engine
// reads it when it loads a pack.

#include "FuzzInputFile.h"
#include "speech/parakeet/ParakeetEngine.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("parakeet_vocab.json"));
    try {
        qm::ParakeetEngine::loadVocabulary(path);
    } catch (const std::exception&) {
        // A table that is not one the engine takes fails the load, not the process.
    }
    return 0;
}
