// SPDX-License-Identifier: GPL-3.0-or-later
// The local voice pack's "tts.json", read from the pack folder as the voice
// engine reads it when it loads.

#include "FuzzInputFile.h"
#include "speech/voice/TextToSpeechConfig.h"
#include "speech/voice/internal/VoicePackFile.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("tts.json"));
    try {
        const qm::TextToSpeechConfig config = qm::TextToSpeechConfig::fromJson(qm::readVoicePackFile(path));
        config.latentChunkSize();
        config.latentChannels();
    } catch (const std::exception&) {
        // A file the engine does not take fails the voice's load, not the process.
    }
    return 0;
}
