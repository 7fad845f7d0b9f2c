// SPDX-License-Identifier: GPL-3.0-or-later
// Supertonic 3 as published (four ONNX graphs, their settings, the character
// index and the ten voice styles), fetched by their pins
// (support/models/RealModelPins.h) into the model cache: every style speaks a
// sentence that Whisper Small, where it can be had, hears as that sentence.
// Skips with the hub's answer when it does not serve the files.
#include "speech/voice/TextToSpeech.h"
#include "speech/voice/VoiceStyle.h"
#include "speech/whisper/DecodingOptions.h"
#include "speech/whisper/WhisperCppBackend.h"
#include "speech/whisper/WhisperEngine.h"
#include "support/EngineThreads.h"
#include "support/models/RealModelCache.h"
#include "support/models/RealModelPins.h"
#include "support/models/RealWhisperModel.h"
#include "support/speech/SynthesizedSpeech.h"
#include "support/speech/WordErrorRate.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace qm {
namespace {

const QString sentence = u"The weather was cold this morning, so we stayed at home and read our books."_qs;

// The 16 kHz samples Whisper takes, from the voice's own rate.
std::vector<float> at16kHz(const std::vector<float>& samples, std::int64_t rate)
{
    std::vector<short> shorts;
    shorts.reserve(samples.size());
    for (const float sample : samples)
        shorts.push_back(short(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));
    return test::resampledTo16kHz(shorts, int(rate));
}

double loudness(const std::vector<float>& samples)
{
    double sum = 0;
    for (const float sample : samples)
        sum += double(sample) * sample;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

TEST(SupertonicRealModelTest, EveryStyleSpeaksTheSentence)
{
    QString folder;
    for (const test::RealModelFile& file : test::pins::supertonicGraphs()) {
        QM_REAL_MODEL(path, file);
        folder = QFileInfo(path).path();
    }
    QStringList styles;
    for (const test::RealModelFile& file : test::pins::supertonicStyles()) {
        QM_REAL_MODEL(path, file);
        styles.append(path);
    }
    const std::unique_ptr<TextToSpeech> voice = TextToSpeech::load(folder, test::engineThreads());
    // The listener, where the hub serves Whisper Small.
    const test::RealWhisperModel listener = test::realWhisperSmall();
    const WhisperCppBackend backend{test::engineThreads()};
    const std::shared_ptr<WhisperEngine> whisper =
        listener.fetch && backend.isAvailable() ? backend.createFromFile(*listener.fetch.path, {}) : nullptr;
    if (!whisper)
        std::fprintf(stderr, "no Whisper to listen with: %s\n", qPrintable(listener.fetch.reason));
    for (const QString& style : styles) {
        const QString name = QFileInfo(style).baseName();
        const SynthesisResult spoken = voice->synthesize({sentence}, {u"en"_qs}, loadVoiceStyle({style}), 5, 1.05f);
        const double seconds = double(spoken.samples.size()) / double(voice->sampleRate());
        EXPECT_GT(seconds, 2.0) << name.toStdString();
        EXPECT_LT(seconds, 12.0) << name.toStdString();
        EXPECT_GT(loudness(spoken.samples), 0.01) << name.toStdString();
        if (!whisper)
            continue;
        DecodingOptions options;
        options.language = u"en"_qs;
        options.detectLanguage = false;
        const std::vector<WhisperResult> heard =
            whisper->transcribe(at16kHz(spoken.samples, voice->sampleRate()), options, [] { return true; }, {});
        const QString text = heard.empty() ? QString() : heard.front().text;
        const double errors = test::wordErrorRate(sentence, text);
        std::fprintf(stderr, "%s: %.1f s, heard with word error rate %.3f: %s\n", qPrintable(name), seconds, errors,
                     qPrintable(text));
        EXPECT_LE(errors, 0.25) << name.toStdString() << ": " << text.toStdString();
    }
}

} // namespace
} // namespace qm
