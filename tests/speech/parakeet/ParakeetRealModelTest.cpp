// SPDX-License-Identifier: GPL-3.0-or-later
// Parakeet TDT 0.6B v2 (English) and v3 (25 European languages) as published
// in ONNX form, fetched by their pins (support/models/RealModelPins.h) into
// the model cache: the LibriVox recordings written as read, v3 writing Spanish
// and Russian too, and silence giving nothing sure. Each skips with the
// hub's answer when it does not serve the files.
#include "speech/diarization/AudioSampleLoader.h"
#include "speech/parakeet/PublishedParakeet.h"
#include "support/EngineThreads.h"
#include "support/models/RealModelCache.h"
#include "support/models/RealModelPins.h"
#include "support/speech/LibriVox.h"
#include "support/speech/SynthesizedSpeech.h"
#include "support/speech/WordErrorRate.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qm {
namespace {

using test::PublishedParakeet;

// The four files fetched and checked, then loaded as the engine loads them;
// ends the test as skipped or failed as QM_REAL_MODEL does.
#define QM_LOAD_PARAKEET(name, files)                                                                          \
    QM_REAL_MODEL(name##Preprocessor, (files).preprocessor);                                                   \
    QM_REAL_MODEL(name##Encoder, (files).encoder);                                                             \
    QM_REAL_MODEL(name##Decoder, (files).decoderJoint);                                                        \
    QM_REAL_MODEL(name##Vocabulary, (files).vocabulary);                                                       \
    PublishedParakeet name(name##Preprocessor, name##Encoder, name##Decoder, name##Vocabulary, test::engineThreads())

// The LibriVox recordings one by one: the word error rate over all of them.
double librivoxErrors(PublishedParakeet& parakeet)
{
    const auto sentences = test::librivoxSentences();
    QString said;
    QString written;
    for (const auto& [fileID, words] : sentences.value_or(std::vector<std::pair<QString, QString>>{})) {
        said += words + u' ';
        written +=
            parakeet.recognize(loadAudioSamples(test::librivoxFolder() + u'/' + fileID + u".wav"_qs)).text + u' ';
    }
    return test::wordErrorRate(said, written);
}

void expectNothingSureInSilence(PublishedParakeet& parakeet)
{
    const BatchAsrResult result = parakeet.recognize(std::vector<float>(32000, 0.0f));
    EXPECT_TRUE(result.text.trimmed().isEmpty() || result.confidence < 0.9f) << result.text.toStdString();
}

TEST(ParakeetRealModelTest, V2WritesTheLibriVoxRecordingsAndNothingSureInSilence)
{
    ASSERT_TRUE(test::librivoxSentences()) << "pocketsphinx-testdata is not installed";
    QM_LOAD_PARAKEET(parakeet, test::pins::parakeetV2());
    const double errors = librivoxErrors(parakeet);
    std::fprintf(stderr, "Parakeet v2 on LibriVox: word error rate %.3f\n", errors);
    EXPECT_LE(errors, 0.10);
    expectNothingSureInSilence(parakeet);
}

TEST(ParakeetRealModelTest, V3WritesEnglishSpanishAndRussian)
{
    ASSERT_TRUE(test::librivoxSentences()) << "pocketsphinx-testdata is not installed";
    QM_LOAD_PARAKEET(parakeet, test::pins::parakeetV3());
    const double errors = librivoxErrors(parakeet);
    std::fprintf(stderr, "Parakeet v3 on LibriVox: word error rate %.3f\n", errors);
    EXPECT_LE(errors, 0.10);
    const std::pair<const char*, QString> sentences[] = {
        {"es", u"Esta mañana hacía mucho frío, así que nos quedamos en casa y leímos nuestros libros."_qs},
        {"ru", u"Сегодня утром было очень холодно, поэтому мы остались дома и читали книги."_qs},
    };
    for (const auto& [code, text] : sentences) {
        const QString language = QString::fromLatin1(code);
        const BatchAsrResult result = parakeet.recognize(test::espeakSpeech(text, language, 100), batchAsrLanguage(language));
        const double rate = test::wordErrorRate(text, result.text);
        std::fprintf(stderr, "Parakeet v3, %s: word error rate %.3f: %s\n", code, rate, qPrintable(result.text));
        EXPECT_LE(rate, 0.5) << code << ": " << result.text.toStdString();
    }
    expectNothingSureInSilence(parakeet);
}

} // namespace
} // namespace qm
