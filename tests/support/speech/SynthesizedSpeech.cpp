// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/speech/SynthesizedSpeech.h"

#include <espeak-ng/speak_lib.h>

#include <mutex>

namespace qm::test {
namespace {

constexpr int targetRate = 16000;

// One buffer joins the two halves of synthesis: collect() appends to it and espeakSpeech() empties
// it before each text and reads it afterwards, both while espeakSpeech() holds its lock.
std::vector<short>& collected()
{
    static std::vector<short> samples;
    return samples;
}

int collect(short* wave, int count, espeak_EVENT*)
{
    // espeak-ng passes a null wave to mark the end of synthesis; returning 0 below tells it to go
    // on.
    if (wave && count > 0)
        collected().insert(collected().end(), wave, wave + count);
    return 0;
}

} // namespace

std::vector<float> resampledTo16kHz(const std::vector<short>& input, int sourceRate)
{
    std::vector<float> output;
    const double step = double(sourceRate) / targetRate;
    // Each output sample reads two neighbours, so the loop stops before the last input sample, and
    // empty or one-sample input gives nothing. From 22050 Hz the step is 1.378, so the second
    // output lies 0.378 of the way from sample 1 to sample 2.
    for (double position = 0; position + 1 < double(input.size()); position += step) {
        const auto index = std::size_t(position);
        const double fraction = position - double(index);
        output.push_back(float(((1 - fraction) * input[index] + fraction * input[index + 1]) / 32768.0));
    }
    return output;
}

std::vector<float> espeakSpeech(const QString& text, const QString& language, int wordsPerMinute)
{
    // Voice, rate and buffer are global to the process, so one call at a time may use them.
    static std::mutex lock;
    std::lock_guard hold(lock);
    static const int sourceRate = [] {
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
        espeak_SetSynthCallback(collect);
        return rate;
    }();
    espeak_SetVoiceByName(language.toLatin1().constData());
    espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
    collected().clear();
    const QByteArray utf8 = text.toUtf8();
    // The size counts the terminating zero.
    espeak_Synth(utf8.constData(), std::size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    return resampledTo16kHz(collected(), sourceRate);
}

} // namespace qm::test
