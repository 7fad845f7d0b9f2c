// SPDX-License-Identifier: GPL-3.0-or-later
// A WAV image, read both ways the application reads one: as the speech
// server's synthesized audio (in memory, for playback) and as a user's audio
// file for the system recogniser (from disk). Neither caller has a smaller cap
// than the fuzzer's input size.

#include "FuzzInputFile.h"
#include "speech/system/SpeechAudioFileError.h"
#include "speech/system/WavSpeechAudioReader.h"
#include "platform/media/DecodedWAV.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::DecodedWAV::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("recording.wav"));
    try {
        qm::WavSpeechAudioReader().read(path);
    } catch (const qm::SpeechAudioFileError&) {
        // Not 16 kHz mono 16-bit WAV: the recogniser reports it to the user.
    }
    return 0;
}
