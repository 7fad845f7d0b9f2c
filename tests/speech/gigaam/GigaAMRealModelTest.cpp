// SPDX-License-Identifier: GPL-3.0-or-later
// GigaAM v3 as published in ONNX form, the CTC model and the end-to-end CTC
// model, fetched by their pins (support/models/RealModelPins.h) into the
// model cache and run as the engine runs them: Russian speech written as
// said (the end-to-end model with capitals and punctuation), silence as
// nothing. Each skips with the hub's answer when it does not serve the files.
#include "speech/gigaam/PublishedGigaAM.h"
#include "support/EngineThreads.h"
#include "support/models/RealModelCache.h"
#include "support/models/RealModelPins.h"
#include "support/speech/SynthesizedSpeech.h"
#include "support/speech/WordErrorRate.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qm {
namespace {

const QString russian = u"Сегодня утром было очень холодно, поэтому мы остались дома и читали книги."_qs;

using test::PublishedGigaAM;

#define QM_LOAD_GIGAAM(name, files, style)                                                                     \
    QM_REAL_MODEL(name##Model, (files).model);                                                                 \
    QM_REAL_MODEL(name##Vocabulary, (files).vocabulary);                                                       \
    PublishedGigaAM name(name##Model, name##Vocabulary, style, test::engineThreads())

void expectRussianAndSilence(PublishedGigaAM& gigaam, const char* name)
{
    const QString text = gigaam.transcribe(test::espeakSpeech(russian, u"ru"_qs, 100));
    const double errors = test::wordErrorRate(russian, text);
    std::fprintf(stderr, "%s: word error rate %.3f: %s\n", name, errors, qPrintable(text));
    EXPECT_LE(errors, 0.5) << text.toStdString();
    EXPECT_TRUE(test::scoredWords(gigaam.transcribe(std::vector<float>(32000, 0.0f))).isEmpty());
}

TEST(GigaAMRealModelTest, TheCTCModelWritesRussianSpeech)
{
    QM_LOAD_GIGAAM(gigaam, test::pins::gigaamV3Ctc(), CTCVocabulary::Style::characters);
    expectRussianAndSilence(gigaam, "GigaAM v3 CTC");
}

TEST(GigaAMRealModelTest, TheEndToEndModelWritesRussianWithCapitalsAndPunctuation)
{
    QM_LOAD_GIGAAM(gigaam, test::pins::gigaamV3EndToEnd(), CTCVocabulary::Style::wordPieces);
    expectRussianAndSilence(gigaam, "GigaAM v3 end to end");
    const QString text = gigaam.transcribe(test::espeakSpeech(russian, u"ru"_qs, 100));
    EXPECT_TRUE(!text.isEmpty() && text.front().isUpper()) << text.toStdString();
    EXPECT_TRUE(text.contains(u'.') || text.contains(u',')) << text.toStdString();
}

} // namespace
} // namespace qm
