// SPDX-License-Identifier: GPL-3.0-or-later
// A model file in the place of a pinned one, read as the loaders' shape
// checks read it before whisper.cpp or llama.cpp sees the file: as a voice
// activity model, a Whisper model and a GGUF file.

#include "FuzzInputFile.h"
#include "llm/GgufFileShape.h"
#include "speech/whisper/GgmlModelFileShape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("model.bin"));
    qm::GgmlModelFileShape::isVoiceActivityModel(path);
    qm::GgmlModelFileShape::isWhisperModel(path);
    qm::GgufFileShape::isGguf(path);
    return 0;
}
