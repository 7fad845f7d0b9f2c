// SPDX-License-Identifier: GPL-3.0-or-later
// Dubbing's translation role over the subtitle batch translator.
#include "translation/dubbing/BuiltInSubtitleBatchTranslation.h"

#include "core/settings/SettingsKeys.h"
#include "models/LanguageModelPacks.h"
#include "platform/UserDefaults.h"
#include "support/OnWorker.h"
#include "translation/FakeEngine.h"
#include "translation/engine/EngineServices.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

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
    EXPECT_EQ(asked.size(), 1);
    BuiltInSubtitleBatchTranslation present(
        [](const LanguageModelPack& pack) { return std::optional<QString>(u"/models/"_qs + pack.fileName); });
    EXPECT_TRUE(present.isBuiltInModelInstalled());
}

TEST(BuiltInSubtitleBatchTranslation, TranslatesTheSheetInBatchesWithTheBuiltInModel)
{
    test::FakeEngine engine;
    engine.reply = [](const ChatRequest&) { return u"[1] uno\n[2] dos"_qs; };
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
    EXPECT_TRUE(result.untranslated.empty());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), std::make_pair(0, 1));
    ASSERT_FALSE(engine.requests.empty());
}

} // namespace
} // namespace qm
