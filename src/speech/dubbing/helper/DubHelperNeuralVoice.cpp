// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/helper/DubHelperNeuralVoice.h"

#include "speech/dubbing/helper/DubHelperAudio.h"
#include "speech/voice/LongTextSynthesis.h"
#include "speech/voice/SynthesisText.h"
#include "speech/voice/TextToSpeech.h"
#include "speech/voice/VoiceStyle.h"

namespace qm::dubhelper {

// Speaks a line by normalising its language code, fetching its style from a cache and running the
// engine loaded here, then converting the result to the working rate.
NeuralVoice::NeuralVoice(const QString& onnxDirectory, QString stylesDirectory)
    : m_engine(TextToSpeech::load(onnxDirectory)), m_stylesDirectory(std::move(stylesDirectory))
{
}

// Defined here because the header only forward-declares the types its smart pointers delete.
NeuralVoice::~NeuralVoice() = default;

QString NeuralVoice::codeOf(const QString& language)
{
    return language.trimmed().toLower();
}

bool NeuralVoice::speaks(const QString& language)
{
    const QString code = codeOf(language);
    return code != QLatin1String("na") && availableVoiceLanguages().contains(code);
}

const VoiceStyle& NeuralVoice::style(const QString& styleID)
{
    std::unique_ptr<VoiceStyle>& slot = m_styles[styleID];
    // If loading throws, the slot stays empty and the next request for this style tries again.
    if (!slot)
        slot = std::make_unique<VoiceStyle>(
            loadVoiceStyle({m_stylesDirectory + QLatin1Char('/') + styleID + QStringLiteral(".json")}));
    return *slot;
}

std::vector<float> NeuralVoice::speak(const QString& text, const QString& styleID, const QString& language)
{
    const std::int64_t rate = m_engine->sampleRate();
    std::vector<float> samples = synthesizeLongText(*m_engine, text, codeOf(language), style(styleID), steps, speed, rate);
    // An engine rate of 44100 would give a factor of 2, halving the sample count.
    if (rate != workingRate)
        samples = resampled(samples, double(rate) / workingRate);
    return samples;
}

} // namespace qm::dubhelper
