// SPDX-License-Identifier: GPL-3.0-or-later
// Dubbing's translation role over the subtitle batch translator.
#include "translation/dubbing/BuiltInSubtitleBatchTranslation.h"

#include "core/roles/CausedFailureError.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXError.h"
#include "models/LanguageModelPacks.h"
#include "platform/UserDefaults.h"
#include "support/OnWorker.h"
#include "translation/FakeEngine.h"
#include "translation/engine/EngineServices.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

// Covers the three answers a pack lookup can lead to: no lookup function at all, a lookup that
// finds nothing and a lookup that gives a path. Only the last counts as installed.
TEST(BuiltInSubtitleBatchTranslation, InstalledMeansTheChosenModelsPackIsThere)
{
    QStringList asked;
    BuiltInSubtitleBatchTranslation none({});
    EXPECT_FALSE(none.isBuiltInModelInstalled());
    BuiltInSubtitleBatchTranslation missing([&](const LanguageModelPack& pack) {
        asked.append(pack.fileName);
        return std::optional<QString>();
    });
    EXPECT_FALSE(missing.isBuiltInModelInstalled());
    // One question means that only a single pack was looked up, with no search through others.
    EXPECT_EQ(asked.size(), 1);
    BuiltInSubtitleBatchTranslation present(
        [](const LanguageModelPack& pack) { return std::optional<QString>(u"/models/"_qs + pack.fileName); });
    EXPECT_TRUE(present.isBuiltInModelInstalled());
}

TEST(BuiltInSubtitleBatchTranslation, TranslatesTheSheetInBatchesWithTheBuiltInModel)
{
    test::FakeEngine engine;
    // The reply answers both cues at once, each line tied to its cue by the number in brackets.
    engine.reply = [](const ChatRequest&) { return u"[1] uno\n[2] dos"_qs; };
    // Declared after the engine, so the scope ends before the engine it was built from is
    // destroyed.
    TranslationEngine::ScopedEngineServices scope(engine.services());
    BuiltInSubtitleBatchTranslation translation({});
    std::vector<std::pair<int, int>> progress;
    const auto result = test::onWorker([&] {
        return translation.translate(u"1\n00:00:00,000 --> 00:00:01,000\none\n\n2\n00:00:02,000 --> 00:00:03,000\ntwo\n"_qs,
                                     u"en"_qs, u"es"_qs,
                                     [&](int done, int total) { progress.emplace_back(done, total); }, {}, {});
    });
    EXPECT_TRUE(result.translatedSRT.contains(u"uno"_qs));
    EXPECT_TRUE(result.translatedSRT.contains(u"dos"_qs));
    // Both numbered lines were matched to a cue, so none is reported as left over.
    EXPECT_TRUE(result.untranslated.empty());
    ASSERT_FALSE(progress.empty());
    // The first report comes with nothing done yet. Its total is 1 for two cues, so progress
    // counts batches and not cues.
    EXPECT_EQ(progress.front(), std::make_pair(0, 1));
    ASSERT_FALSE(engine.requests.empty());
}

// Dubbing cannot see the engine's error types: a failed translation reaches
// it as a CausedFailureError with the cause the engine's error carried, or the
// cause another error's words name, read once there.
TEST(BuiltInSubtitleBatchTranslation, AFailureCarriesTheEnginesCause)
{
    const struct {
        const char* name;
        std::function<void()> fail;
        // What the caught failure must carry; nullopt means the error still arrives as a
        // CausedFailureError, only without a cause.
        std::optional<FailureCause> cause;
    } cases[] = {
        {"carried", [] { throw MLXError(u"gemma-4-e2b.gguf: no such file"_qs, FailureCause::noModel); },
         FailureCause::noModel},
        {"in words", [] { throw std::runtime_error("The text is too long for the local AI model."); },
         FailureCause::textTooLong},
        {"of no cause", [] { throw std::runtime_error("llama_decode returned -3"); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeEngine engine;
        engine.reply = [&c](const ChatRequest&) -> QString {
            c.fail();
            // Not reached, since every case throws; the lambda needs a return value to match its
            // declared type.
            return {};
        };
        TranslationEngine::ScopedEngineServices scope(engine.services());
        BuiltInSubtitleBatchTranslation translation({});
        // The error is caught on the worker and handed back as a plain value. nullopt means that
        // translate() returned normally, which the assertion below turns into a test failure; an
        // error of another type is not caught here.
        const std::optional<CausedFailure> failure = test::onWorker([&]() -> std::optional<CausedFailure> {
            try {
                translation.translate(u"1\n00:00:00,000 --> 00:00:01,000\none\n"_qs, u"en"_qs, u"es"_qs, {}, {}, {});
            } catch (const CausedFailureError& error) {
                return error.failure();
            }
            return std::nullopt;
        });
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->cause, c.cause);
        // The message must be there in all three cases, also where no cause could be named.
        EXPECT_FALSE(failure->message.isEmpty());
    }
}

} // namespace
} // namespace qm
