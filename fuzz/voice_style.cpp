// SPDX-License-Identifier: GPL-3.0-or-later
// One voice style file of the local voice pack ("voice_styles/<voice>.json"),
// read into its style tensors as the voice engine does when it loads a voice.

#include "FuzzInputFile.h"
#include "speech/voice/VoiceStyle.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("F1.json"));
    try {
        qm::loadVoiceStyle({path});
    } catch (const std::exception&) {
        // A style the engine does not take leaves the previous voice in place.
    }
    return 0;
}
