// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/SentencePieceTokenizer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qm {
namespace {

// A SentencePiece unigram model written out field by field (the library's
// model schema), small enough that every cut is known: no normalisation, the
// three special pieces first, then whole words and single letters.
class TinySentencePieceModel {
public:
    static QByteArray bytes()
    {
        QByteArray model;
        const struct {
            const char* piece;
            float score;
            int type; // 1 normal, 2 unknown, 3 control
        } pieces[] = {{"<unk>", 0, 2},        {"<s>", 0, 3},        {"</s>", 0, 3},  {"\u2581sun", -1, 1},
                      {"\u2581moon", -1, 1}, {"\u2581", -3, 1},    {"s", -5, 1},    {"u", -5, 1},
                      {"n", -5, 1},           {"o", -5, 1},         {"m", -5, 1}};
        for (const auto& piece : pieces) {
            QByteArray entry;
            putBytes(entry, 1, piece.piece);
            putFloat(entry, 2, piece.score);
            putVarintField(entry, 3, piece.type);
            putBytes(model, 1, entry);
        }
        QByteArray trainer;
        putVarintField(trainer, 3, 1); // unigram
        putVarintField(trainer, 4, std::size(pieces));
        putBytes(model, 2, trainer);
        QByteArray normalizer;
        putBytes(normalizer, 1, "identity");
        putBytes(model, 3, normalizer);
        return model;
    }

private:
    static void putVarint(QByteArray& out, std::uint64_t value)
    {
        for (; value >= 0x80; value >>= 7)
            out.append(char((value & 0x7f) | 0x80));
        out.append(char(value));
    }
    static void putVarintField(QByteArray& out, int field, std::uint64_t value)
    {
        putVarint(out, std::uint64_t(field) << 3);
        putVarint(out, value);
    }
    static void putBytes(QByteArray& out, int field, const QByteArray& bytes)
    {
        putVarint(out, (std::uint64_t(field) << 3) | 2);
        putVarint(out, std::uint64_t(bytes.size()));
        out.append(bytes);
    }
    static void putFloat(QByteArray& out, int field, float value)
    {
        putVarint(out, (std::uint64_t(field) << 3) | 5);
        char raw[4];
        std::memcpy(raw, &value, 4);
        out.append(raw, 4);
    }
};

// Ids as the encoder takes them: the model's own piece ids plus one, with
// <s> 0, </s> 2 and the unknown piece 3.
constexpr std::int64_t start = 0, end = 2, unknown = 3, sun = 4, moon = 5, s = 7;

TEST(SentencePieceTokenizer, GivesXlmRobertasIdsFramedByTheStartAndEndTokens)
{
    const auto tokenizer = SentencePieceTokenizer::fromModel(TinySentencePieceModel::bytes());
    ASSERT_TRUE(tokenizer);
    struct Case {
        const char* text;
        std::vector<std::int64_t> ids;
    };
    const Case cases[] = {
        {"sun moon", {start, sun, moon, end}},
        {"  sun   moon  ", {start, sun, moon, end}},
        {"moons", {start, moon, s, end}},
        {"", {start, end}},
        {"   ", {start, end}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokenizer->encode(QString::fromUtf8(c.text), 256), c.ids) << c.text;
    // Letters the model does not know become the unknown token.
    const auto unknownIds = tokenizer->encode(u"sun ЖЖЖ"_qs, 256);
    EXPECT_EQ(unknownIds.front(), start);
    EXPECT_EQ(unknownIds.back(), end);
    EXPECT_EQ(unknownIds[1], sun);
    EXPECT_NE(std::find(unknownIds.begin(), unknownIds.end(), unknown), unknownIds.end());
}

TEST(SentencePieceTokenizer, KeepsAtMostTheLimitAndReadsOnlyTheBeginningOfALongText)
{
    const auto tokenizer = SentencePieceTokenizer::fromModel(TinySentencePieceModel::bytes());
    ASSERT_TRUE(tokenizer);
    EXPECT_EQ(tokenizer->encode(u"sun sun sun sun sun"_qs, 4), (std::vector<std::int64_t>{start, sun, sun, end}));
    EXPECT_EQ(tokenizer->encode(u"sun sun"_qs, 0), (std::vector<std::int64_t>{start, end}));
    QString huge;
    while (huge.size() < 100'000)
        huge += u"moon "_qs;
    const auto ids = tokenizer->encode(huge, 128);
    ASSERT_EQ(ids.size(), 128u);
    EXPECT_EQ(ids.front(), start);
    EXPECT_EQ(ids.back(), end);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), moon), 126);
    // A cut that falls inside a surrogate pair does not split it.
    // (three tokens read 96 UTF-16 units, the last of them the first half of a pair).
    const QString emoji = u"a"_qs + u"\U0001F600"_qs.repeated(200);
    const auto cut = tokenizer->encode(emoji, 3);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_EQ(cut.front(), start);
    EXPECT_EQ(cut.back(), end);
}

TEST(SentencePieceTokenizer, RefusesBytesThatAreNoModel)
{
    EXPECT_FALSE(SentencePieceTokenizer::fromModel({}));
    EXPECT_FALSE(SentencePieceTokenizer::fromModel("not a sentencepiece model"));
    const QByteArray model = TinySentencePieceModel::bytes();
    EXPECT_FALSE(SentencePieceTokenizer::fromModel(model.left(model.size() / 2)));
}

} // namespace
} // namespace qm
