// SPDX-License-Identifier: GPL-3.0-or-later
// How the real-model tests' GGUF conversion names a tokenizer's pre-tokenizer
// for llama.cpp, from tokenizer.json's description of it: a wrong name loads
// and runs, but splits digits (and so numbers) otherwise than the model was
// trained on.
#include "support/models/LlamaGgufConversion.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(LlamaGgufConversion, NamesThePreTokenizerTheTokenizerDescribes)
{
    struct Case {
        const char* tokenizer;
        const char* description; // tokenizer.json's "pre_tokenizer"
        QString expected;        // empty: refused
    };
    const Case cases[] = {
        {"SmolLM2's: digits one by one, then GPT-2's pattern",
         R"({"type":"Sequence","pretokenizers":[{"type":"Digits","individual_digits":true},
             {"type":"ByteLevel","add_prefix_space":false,"use_regex":true}]})",
         u"smollm"_qs},
        {"SmolLM3's: Llama 3's split, digits in runs of up to three",
         R"({"type":"Sequence","pretokenizers":[{"type":"Split","pattern":{"Regex":"(?i:'s|'t)|\\p{N}{1,3}| ?[^\\s\\p{L}\\p{N}]+"},
             "behavior":"Isolated"},{"type":"ByteLevel","add_prefix_space":false,"use_regex":false}]})",
         u"llama-bpe"_qs},
        {"Granite's: GPT-2's byte-level pattern alone", R"({"type":"ByteLevel","add_prefix_space":false,"use_regex":true})",
         u"gpt-2"_qs},
        {"byte level without its pattern", R"({"type":"ByteLevel","add_prefix_space":false,"use_regex":false})", {}},
        {"a SentencePiece model's", R"({"type":"Metaspace","replacement":"\u2581","prepend_scheme":"always"})", {}},
        {"none at all", "{}", {}},
    };
    for (const Case& testCase : cases) {
        QJsonParseError error;
        const QJsonDocument description = QJsonDocument::fromJson(testCase.description, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << testCase.tokenizer;
        EXPECT_EQ(test::LlamaGgufConversion::preTokenizer(description.object()), testCase.expected)
            << testCase.tokenizer;
    }
}

} // namespace
} // namespace qm
