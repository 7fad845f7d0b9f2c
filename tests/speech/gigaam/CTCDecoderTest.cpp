// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/CTCDecoder.h"
#include "speech/gigaam/GigaAMVocabulary.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qm {

void PrintTo(const WordStamp& stamp, std::ostream* out)
{
    *out << stamp.word.toStdString() << " [" << stamp.start << ", " << stamp.end << ")";
}

namespace {

// Scores of `width` per frame whose largest value is at the given id.
std::vector<float> scoresWithArgmaxes(const std::vector<int>& argmaxes, int width)
{
    std::vector<float> scores;
    for (int id : argmaxes) {
        std::vector<float> frame(std::size_t(width), -5.0f);
        frame[std::size_t(id)] = -0.1f;
        scores.insert(scores.end(), frame.begin(), frame.end());
    }
    return scores;
}

CTCVocabulary multilingual()
{
    return {GigaAMVocabulary::builtInMultilingual(), 70, CTCVocabulary::Style::characters};
}

void expectWords(const CTCTranscript& transcript, const std::vector<WordStamp>& expected)
{
    ASSERT_EQ(transcript.words.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(transcript.words[i].word, expected[i].word);
        EXPECT_DOUBLE_EQ(transcript.words[i].start, expected[i].start) << expected[i].word.toStdString();
        EXPECT_DOUBLE_EQ(transcript.words[i].end, expected[i].end) << expected[i].word.toStdString();
    }
}

TEST(CTCDecoder, CharacterWalkRepeatsALetterAcrossABlankAndSplitsAtTheSpace)
{
    // a a <blank> a <space> b: 0.1 s per frame.
    const CTCTranscript transcript =
        CTCDecoder::decodeCTC(scoresWithArgmaxes({2, 2, 70, 2, 0, 3}, 71), 0.6, multilingual());
    EXPECT_EQ(transcript.text, u"aa b"_qs);
    expectWords(transcript, {{u"aa"_qs, 0.0, 0.4}, {u"b"_qs, 0.5, 0.6}});
}

TEST(CTCDecoder, WordPieceWalkOpensWordsAtTheMarker)
{
    QStringList pieces(300);
    pieces[17] = u"▁при"_qs;
    pieces[18] = u"вет"_qs;
    pieces[19] = u"▁мир"_qs;
    const CTCVocabulary russian{pieces, 256, CTCVocabulary::Style::wordPieces};
    const CTCTranscript transcript = CTCDecoder::decodeCTC(
        scoresWithArgmaxes({256, 256, 17, 256, 18, 256, 256, 256, 256, 19}, 300), 1.0, russian);
    EXPECT_EQ(transcript.text, u"привет мир"_qs);
    expectWords(transcript, {{u"привет"_qs, 0.2, 0.5}, {u"мир"_qs, 0.9, 1.0}});
}

TEST(CTCDecoder, WordPiecesTrimTheirWordsAndDropEmptyOnes)
{
    const CTCVocabulary pieces{{u"▁"_qs, u"▁да\t"_qs, u"▁\u00a0нет"_qs}, 3, CTCVocabulary::Style::wordPieces};
    const CTCTranscript transcript = CTCDecoder::decodeCTC(scoresWithArgmaxes({0, 1, 3, 2}, 4), 0.4, pieces);
    expectWords(transcript, {{u"да"_qs, 0.1, 0.2}, {u"нет"_qs, 0.3, 0.4}});
    // The text keeps inner runs of spaces as the pieces make them.
    EXPECT_EQ(transcript.text, u"да\t \u00a0нет"_qs);
}

TEST(CTCDecoder, TiesOutOfTableIdsAndShortScores)
{
    const CTCVocabulary letters{{u" "_qs, u"x"_qs, u"y"_qs}, 5, CTCVocabulary::Style::characters};

    // Equal scores choose the lowest id: y over the blank, x over y.
    std::vector<float> ties{0, 0, 1, 0, 0, 1, /**/ 0, 1, 1, 0, 0, 0};
    EXPECT_EQ(CTCDecoder::decodeCTC(ties, 0.2, letters).text, u"yx"_qs);

    // Id 4 is neither in the table nor the blank: it shows nothing, yet it
    // separates the two x, and stops its own repeat like any token.
    const CTCTranscript separated = CTCDecoder::decodeCTC(scoresWithArgmaxes({1, 4, 1, 4, 4}, 6), 0.5, letters);
    EXPECT_EQ(separated.text, u"xx"_qs);
    expectWords(separated, {{u"xx"_qs, 0.0, 0.3}});

    // Fewer scores than one frame: nothing. Scores past the last whole frame are ignored.
    EXPECT_TRUE(CTCDecoder::decodeCTC(std::vector<float>(5, 1.0f), 1.0, letters).text.isEmpty());
    std::vector<float> partial = scoresWithArgmaxes({2}, 6);
    partial.insert(partial.end(), {9, 9, 9});
    const CTCTranscript one = CTCDecoder::decodeCTC(partial, 0.5, letters);
    EXPECT_EQ(one.text, u"y"_qs);
    expectWords(one, {{u"y"_qs, 0.0, 0.5}});

    EXPECT_TRUE(CTCDecoder::decodeCTC({}, 1.0, letters).words.empty());
}

TEST(CTCDecoder, CharacterTextCollapsesSpacesAndFrameLengthComesFromTheAudio)
{
    // <space> a <space> <blank> <space> b <space>, over 0.7 s.
    const CTCTranscript transcript =
        CTCDecoder::decodeCTC(scoresWithArgmaxes({0, 2, 0, 70, 0, 3, 0}, 71), 0.7, multilingual());
    EXPECT_EQ(transcript.text, u"a b"_qs);
    expectWords(transcript, {{u"a"_qs, 0.1, 0.2}, {u"b"_qs, 0.5, 0.6}});
}

} // namespace
} // namespace qm
