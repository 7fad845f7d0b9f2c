// SPDX-License-Identifier: GPL-3.0-or-later
// The local voice pack's character table "unicode_indexer.json", read as the
// voice engine reads it, then used to encode a short text.

#include "FuzzInputFile.h"
#include "speech/voice/UnicodeProcessor.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("unicode_indexer.json"));
    try {
        const qm::UnicodeProcessor processor(path);
        processor.encode({QStringLiteral("Hola, ¿qué tal?"), QStringLiteral("Hi")},
                         {QStringLiteral("es"), QStringLiteral("en")});
    } catch (const std::exception&) {
        // A table the engine does not take fails the voice's load, not the process.
    }
    return 0;
}
