// SPDX-License-Identifier: GPL-3.0-or-later
// Translations by real chat models through the translation engine's built-in
// route and llama.cpp (SmolLM2-1.7B: the stage's time keeps SmolLM3-3B for
// the roads only an instruction model can walk; and Granite 3.3 2B, a model
// of another family, whose figures print beside SmolLM2's; this road's
// checks are the engine's, and its chrF tells each stand-in's quality): a
// paragraph English to Spanish and Russian to English, and a Spanish
// document long enough to go in chunks, each scored with chrF against the
// human translation of a public parallel text (the Universal Declaration of
// Human Rights: its preamble's first clause and its first article, in the
// United Nations' English, Spanish and Russian texts); and a 20-cue subtitle
// file, English to Spanish, written back with every cue's number and time.
#include "translation/RealTranslationEngine.h"

#include "platform/embedding/DominantLanguage.h"
#include "support/OnWorker.h"
#include "support/models/RealLanguageModel.h"
#include "translation/EveryCueKept.h"
#include "translation/ChrF.h"
#include "translation/engine/ChunkedTranslation.h"
#include "translation/engine/SubtitleBatches.h"
#include "translation/engine/SubtitleDocuments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace qm {
namespace {

// The Declaration's preamble, first clause, and its Article 1.
const std::map<QString, QString> declaration = {
    {u"en"_qs,
     u"Whereas recognition of the inherent dignity and of the equal and inalienable rights of all members of the "
     u"human family is the foundation of freedom, justice and peace in the world. All human beings are born free and "
     u"equal in dignity and rights. They are endowed with reason and conscience and should act towards one another in "
     u"a spirit of brotherhood."_qs},
    {u"es"_qs,
     u"Considerando que la libertad, la justicia y la paz en el mundo tienen por base el reconocimiento de la dignidad "
     u"intrínseca y de los derechos iguales e inalienables de todos los miembros de la familia humana. Todos los seres "
     u"humanos nacen libres e iguales en dignidad y derechos y, dotados como están de razón y conciencia, deben "
     u"comportarse fraternalmente los unos con los otros."_qs},
    {u"ru"_qs,
     u"Принимая во внимание, что признание достоинства, присущего всем членам человеческой семьи, и равных и "
     u"неотъемлемых прав их является основой свободы, справедливости и всеобщего мира. Все люди рождаются свободными и "
     u"равными в своем достоинстве и правах. Они наделены разумом и совестью и должны поступать в отношении друг друга "
     u"в духе братства."_qs},
};

// Twenty lines of a short conversation, one cue each, with numbers and times
// the translation must keep.
QString englishSrt()
{
    const QStringList lines = {
        u"Good morning, Anna."_qs,         u"Good morning! Did you sleep well?"_qs, u"Yes, thank you. And you?"_qs,
        u"Not really, it was too warm."_qs, u"Would you like a coffee?"_qs,        u"Yes please, with milk."_qs,
        u"What shall we do today?"_qs,      u"We could go into town."_qs,          u"The bus leaves at ten."_qs,
        u"Then we have to hurry."_qs,       u"Where is my key?"_qs,                u"It is on the table."_qs,
        u"Thanks, I have it now."_qs,       u"Take an umbrella with you."_qs,      u"It is supposed to rain today."_qs,
        u"There is a new exhibition at the museum."_qs, u"The paintings are very old."_qs,
        u"After that we will have lunch."_qs, u"I know a good restaurant."_qs,     u"Wonderful, let's go."_qs,
    };
    QStringList blocks;
    for (int i = 1; i <= lines.size(); ++i)
        blocks.append(u"%1\n00:01:%2,250 --> 00:01:%3,750\n%4"_qs.arg(i)
                          .arg(i * 2, 2, 10, QChar(u'0'))
                          .arg(i * 2 + 1, 2, 10, QChar(u'0'))
                          .arg(lines[i - 1]));
    return blocks.join(u"\n\n"_qs) + u'\n';
}

class TranslationOnARealModel : public ::testing::TestWithParam<test::RealLanguageModelSize> {};

TEST_P(TranslationOnARealModel, ParagraphsScoreAgainstAHumanTranslationAndSubtitlesKeepEveryCue)
{
    QM_REAL_LANGUAGE_MODEL(path, GetParam());
    // SmolLM2 decoding greedily repeats itself without end in the book
    // memory's reply after a chunk, and the in-process route leaves that reply
    // unbounded. A context of 2,048 holds the longest prompt here (one chunk
    // of 450 characters with its book memory) several times over; 768 tokens
    // end the endless reply (which ran to the context's end, 1,645 tokens, in
    // eight minutes on two threads) and are nearly twice the longest reply
    // that ends by itself (a batch of 20 cues, 392 tokens).
    const test::RealTranslationEngine translation(path, 2048, 768);

    struct Direction {
        QString source;
        QString target;
    };
    // Spanish to English goes as the chunked document below.
    const std::vector<Direction> directions = {{u"en"_qs, u"es"_qs}, {u"ru"_qs, u"en"_qs}};
    for (const Direction& direction : directions) {
        const QString translated = test::onWorker([&] {
            const TranslationClient client = TranslationClient::live();
            return client.translate(declaration.at(direction.source), direction.source, direction.target,
                                    *client.detectServer(), false, TranslationClient::Style::natural, {});
        });
        const double score = test::chrF(translated, declaration.at(direction.target));
        std::fprintf(stderr, "%s -> %s: chrF %.1f\n%s\n", qPrintable(direction.source), qPrintable(direction.target),
                     score, qPrintable(translated));
        // The score is the stand-in's, for the record (SmolLM3-3B scored 72,
        // 83 and 79 here); the language it answered in is said beside it.
        std::fprintf(stderr, "answered in %s\n", qPrintable(dominantLanguageOf(translated).value_or(u"?"_qs)));
        EXPECT_FALSE(translated.trimmed().isEmpty());
    }

    // A document longer than one request allows goes in chunks, each
    // translated, in order.
    const TranslationEngine::ChunkReport chunked = test::onWorker([&] {
        TranslationEngine::ChunkedRequest request;
        request.text = declaration.at(u"es"_qs) + u"\n\n"_qs + declaration.at(u"es"_qs);
        request.sourceLanguage = u"es"_qs;
        request.targetLanguage = u"en"_qs;
        request.server = *TranslationClient::live().detectServer();
        request.maxChunkCharacters = 450;
        request.numCtx = 600;
        return TranslationEngine::translateChunked(request, {});
    });
    std::fprintf(stderr, "es -> en in %d chunks: chrF %.1f\n%s\n", chunked.chunkCount,
                 test::chrF(chunked.translation, declaration.at(u"en"_qs) + u"\n\n"_qs + declaration.at(u"en"_qs)),
                 qPrintable(chunked.translation));
    EXPECT_GE(chunked.chunkCount, 2);
    EXPECT_TRUE(chunked.failedChunks.empty());
    EXPECT_FALSE(chunked.translation.trimmed().isEmpty());

    const TranslationEngine::ChunkReport subtitles = test::onWorker([&] {
        TranslationEngine::SubtitleRequest request;
        request.document = englishSrt();
        request.sourceLanguage = u"en"_qs;
        request.targetLanguage = u"es"_qs;
        request.server = *TranslationClient::live().detectServer();
        return TranslationEngine::translateSubtitleBatches(request, {});
    });
    std::fprintf(stderr, "subtitles:\n%s\n", qPrintable(subtitles.translation));
    const QStringList cueTexts = test::expectEveryCueKept(englishSrt(), subtitles);
    ASSERT_FALSE(cueTexts.isEmpty());
    std::fprintf(stderr, "the cues came back in %s\n",
                 qPrintable(dominantLanguageOf(cueTexts.join(u'\n')).value_or(u"?"_qs)));
}

// SmolLM2-1.7B, and Granite 3.3 2B (which takes the instruction model's
// turn while it runs).
INSTANTIATE_TEST_SUITE_P(TranslationQuality, TranslationOnARealModel,
                         ::testing::Values(test::RealLanguageModelSize::large,
                                           test::RealLanguageModelSize::secondInstruction),
                         test::RealLanguageModelCaseName());

} // namespace
} // namespace qm
