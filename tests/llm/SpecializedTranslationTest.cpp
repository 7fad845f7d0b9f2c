// SPDX-License-Identifier: GPL-3.0-or-later
// What a loaded translator model does with a request, on the scripted runtime.
#include "llm/SpecializedTranslation.h"

#include "base/CancellationError.h"
#include "llm/MLXError.h"
#include "llm/MLXOutputLimitError.h"
#include "llm/ScriptedLlmRuntime.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class SpecializedTranslationTest : public ::testing::Test {
protected:
    SpecializedTranslationTest() { runtime.load(u"/models/translator.gguf"_qs, {}); }

    static SpecializedTranslationRequest request(int maxTokens = 300)
    {
        SpecializedTranslationRequest r;
        r.sourceLanguage = u" en\n"_qs;
        r.targetLanguage = u"\tes "_qs;
        r.text = u"  Hello world\n"_qs;
        r.maxTokens = maxTokens;
        return r;
    }

    // The failure's kind: "limit", "cancelled", the sentence, or empty for none.
    QString failureOf(const SpecializedTranslationRequest& r, std::stop_token token = {})
    {
        try {
            SpecializedTranslation::run(runtime, r, {}, token);
        } catch (const MLXOutputLimitError&) {
            return u"limit"_qs;
        } catch (const CancellationError&) {
            return u"cancelled"_qs;
        } catch (const MLXError& error) {
            return error.message();
        }
        return {};
    }

    test::ScriptedLlmRuntime runtime;
};

TEST_F(SpecializedTranslationTest, SendsOneStructuredMessageAndStripsTheEndOfTurnMarker)
{
    runtime.pieces = {u"Hola"_qs, u" mundo"_qs, u"<end_of_turn>"_qs, u"\n"_qs};
    QStringList partials;
    const QString translation =
        SpecializedTranslation::run(runtime, request(), [&](const QString& soFar) { partials << soFar; }, {});
    EXPECT_EQ(translation, u"Hola mundo"_qs);
    EXPECT_EQ(partials, (QStringList{u"Hola"_qs, u"Hola mundo"_qs, u"Hola mundo<end_of_turn>"_qs,
                                     u"Hola mundo<end_of_turn>\n"_qs}));

    ASSERT_EQ(runtime.lastMessages.size(), 1u);
    const LlmChatMessage& message = runtime.lastMessages[0];
    EXPECT_EQ(message.role, u"user"_qs);
    const QVariantMap expected{{u"type"_qs, u"text"_qs},
                               {u"source_lang_code"_qs, u"en"_qs},
                               {u"target_lang_code"_qs, u"es"_qs},
                               {u"text"_qs, u"  Hello world\n"_qs}};
    EXPECT_EQ(message.contentParts, QVariantList{expected});
    EXPECT_TRUE(runtime.lastContext.isEmpty());
    EXPECT_EQ(runtime.lastParameters.temperature, 0.0f);
}

TEST_F(SpecializedTranslationTest, TheTokenBoundIsClampedTo64Through1024)
{
    for (const auto& [asked, used] : std::vector<std::pair<int, int>>{{10, 64}, {-3, 64}, {300, 300}, {5000, 1024}}) {
        SpecializedTranslation::run(runtime, request(asked), {}, {});
        EXPECT_EQ(runtime.lastParameters.maxTokens, used) << asked;
    }
}

TEST_F(SpecializedTranslationTest, BoundsEmptyAnswersAndCancellationFail)
{
    struct Case {
        const char* label;
        std::size_t inputTokens;
        QStringList pieces;
        LlmStopReason reason;
        QString failure;
    };
    const std::vector<Case> cases = {
        {"fits", 2048, {u"Hola"_qs}, LlmStopReason::endOfTurn, {}},
        {"empty request", 0, {u"Hola"_qs}, LlmStopReason::endOfTurn, u"limit"_qs},
        {"request too long", 2049, {u"Hola"_qs}, LlmStopReason::endOfTurn, u"limit"_qs},
        {"cut at the bound", 10, {u"Hola"_qs}, LlmStopReason::length, u"limit"_qs},
        {"only the marker", 10, {u" <end_of_turn> "_qs}, LlmStopReason::endOfTurn,
         u"The specialized translation model returned an empty answer."_qs},
    };
    for (const Case& c : cases) {
        runtime.inputTokens = c.inputTokens;
        runtime.pieces = c.pieces;
        runtime.reason = c.reason;
        EXPECT_EQ(failureOf(request()), c.failure) << c.label;
    }
    runtime.inputTokens = 3;
    runtime.reason = LlmStopReason::endOfTurn;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(failureOf(request(), stop.get_token()), u"cancelled"_qs);
}

} // namespace
} // namespace qm
