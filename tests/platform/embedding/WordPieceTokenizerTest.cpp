// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/WordPieceTokenizer.h"

#include <QList>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// A small uncased vocabulary: its line numbers are the ids.
const char vocabulary[] = "[PAD]\n[UNK]\n[CLS]\n[SEP]\nthe\nun\n##aff\n##able\nrunn\n##ing\n,\n!\ncafe\nhello\nworld\n"
                          "\xe4\xb8\xad\na\n##a\n$\nnaive\n";

// Turns ids back into the vocabulary's words, so that expectations read as text. It looks them up
// in the constant above, so it only fits tokenizers built from that; at() throws for an id past
// the list.
std::vector<std::string> tokens(const WordPieceTokenizer& tokenizer, const QString& text, int limit = 256)
{
    // Built once and shared by all calls. A name's index is its line number, so "un" is 5; the
    // final newline adds one empty name at the end.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const QByteArray& line : QByteArray(vocabulary).split('\n'))
            out.push_back(line.toStdString());
        return out;
    }();
    std::vector<std::string> out;
    for (const std::int64_t id : tokenizer.encode(text, limit))
        out.push_back(names.at(std::size_t(id)));
    return out;
}

// `what` is printed when a case fails; the test adds the frame around `pieces` itself.
struct Case {
    const char* what;
    QString text;
    std::vector<std::string> pieces; // between [CLS] and [SEP]
};

TEST(WordPieceTokenizer, CutsTextsAsTheUncasedBertTokeniserDoes)
{
    const auto tokenizer = WordPieceTokenizer::fromVocabulary(vocabulary);
    ASSERT_TRUE(tokenizer);
    // Pieces are matched greedily from the left: "running" takes "runn", then "##ing". In "theq"
    // the start "the" fits, but nothing covers the "q", so the whole word becomes one [UNK].
    const Case cases[] = {
        {"continuation pieces", u"UNaffable"_qs, {"un", "##aff", "##able"}},
        {"longest piece first", u"running"_qs, {"runn", "##ing"}},
        {"punctuation is its own word", u"Hello, world!"_qs, {"hello", ",", "world", "!"}},
        {"ASCII symbols split like punctuation", u"hello$world"_qs, {"hello", "$", "world"}},
        {"accents stripped after lower-casing", u"CAFÉ Naïve"_qs, {"cafe", "naive"}},
        {"a word no piece covers is unknown", u"the xyz"_qs, {"the", "[UNK]"}},
        {"a word only partly covered is unknown whole", u"theq"_qs, {"[UNK]"}},
        {"each CJK ideograph its own word", u"中文"_qs, {"\xe4\xb8\xad", "[UNK]"}},
        {"format and control characters dropped", u"hel\u200Blo\x07 world"_qs + QChar(0), {"hello", "world"}},
        {"Unicode spaces separate words", u"hello\u00A0world\u2003the"_qs, {"hello", "world", "the"}},
        {"a lone surrogate is dropped", u"hello"_qs + QChar(0xD800) + u" world"_qs, {"hello", "world"}},
        {"an empty text", QString(), {}},
        {"a word of 100 characters is cut into pieces", QString(100, u'a'), [] {
             // The first letter is a word start and the other 99 are continuations, which makes
             // 100 pieces.
             std::vector<std::string> out{"a"};
             out.insert(out.end(), 99, "##a");
             return out;
         }()},
        {"a word of 101 characters is unknown", QString(101, u'A'), {"[UNK]"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected{"[CLS]"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        expected.push_back("[SEP]");
        // The longest case gives 102 tokens with its frame, so a limit of 512 cuts none of them.
        EXPECT_EQ(tokens(*tokenizer, c.text, 512), expected) << c.what;
    }
}

TEST(WordPieceTokenizer, KeepsAtMostTheLimitWithTheFrameIncluded)
{
    const auto tokenizer = WordPieceTokenizer::fromVocabulary(vocabulary);
    ASSERT_TRUE(tokenizer);
    // The limit counts [CLS] and [SEP], so 4 leaves room for two pieces.
    EXPECT_EQ(tokens(*tokenizer, u"hello world the hello"_qs, 4),
              (std::vector<std::string>{"[CLS]", "hello", "world", "[SEP]"}));
    // A word's pieces are cut too, not only whole words.
    EXPECT_EQ(tokens(*tokenizer, u"unaffable"_qs, 4), (std::vector<std::string>{"[CLS]", "un", "##aff", "[SEP]"}));
    // The frame is kept even when the limit is smaller than the frame itself.
    EXPECT_EQ(tokens(*tokenizer, u"hello"_qs, 0), (std::vector<std::string>{"[CLS]", "[SEP]"}));
    // A text far longer than any limit gives the limit, whatever it holds.
    QString huge;
    // These words alone come to 150,000 characters and far more than 254 pieces, so the limit is
    // reached well before the long run of x.
    for (int i = 0; i < 25'000; ++i)
        huge += u"hello "_qs;
    huge += QString(50'000, u'x');
    EXPECT_EQ(tokenizer->encode(huge, 256).size(), 256u);
    // One word of more than 100 characters collapses into a single unknown token, so the result is
    // shorter than the limit.
    EXPECT_EQ(tokenizer->encode(QString(100'000, u'x'), 256),
              (std::vector<std::int64_t>{tokenizer->classId(), tokenizer->unknownId(), tokenizer->separatorId()}));
}

TEST(WordPieceTokenizer, NeedsTheFrameAndUnknownTokensInItsVocabulary)
{
    // This list lacks [CLS], so no frame could be built from it.
    EXPECT_FALSE(WordPieceTokenizer::fromVocabulary("[PAD]\n[UNK]\n[SEP]\nthe\n"));
    EXPECT_FALSE(WordPieceTokenizer::fromVocabulary(""));
    // Lines ended with CR LF read as the same tokens.
    const auto tokenizer = WordPieceTokenizer::fromVocabulary("[UNK]\r\n[CLS]\r\n[SEP]\r\nthe\r\n");
    ASSERT_TRUE(tokenizer);
    // [UNK] is 0, [CLS] 1, [SEP] 2 and "the" 3. A carriage return left on the lines would keep all
    // of them from being found.
    EXPECT_EQ(tokenizer->encode(u"The"_qs, 8), (std::vector<std::int64_t>{1, 3, 2}));
}

} // namespace
} // namespace qm
