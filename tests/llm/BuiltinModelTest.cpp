// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestPaths.h"

#include "llm/Admission.h"
#include "llm/BuiltinModel.h"
#include "models/LanguageModelPacks.h"
#include "models/RegionalModelDistribution.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Model = BuiltinModel;
constexpr quint64 gib = 1024ull * 1024 * 1024;

TEST(BuiltinModel, ResolvesStoredIdentifiersOntoCurrentModels)
{
    const std::vector<std::pair<std::optional<QString>, Model>> cases = {
        {std::nullopt, Model::gemma4E2B4Bit},
        {u""_qs, Model::gemma4E2B4Bit},
        {u"translategemma-12b-it-4bit"_qs, Model::gemma4E2B4Bit},
        {u"GEMMA4-E4B"_qs, Model::gemma4E2B4Bit}, // exact comparison only
        {u"gemma4-e4b"_qs, Model::gemma4E4B4Bit},
        {u" gemma4-e4b-4bit"_qs, Model::gemma4E2B4Bit}, // no trimming
        {u"qwen3.5-2b-4bit"_qs, Model::gemma4E2B4Bit},
        {u"qwen3.5-4b-4bit"_qs, Model::gemma4E4B4Bit},
        {u"qwen3.5-9b-4bit"_qs, Model::gemma4_12B4Bit},
        {u"qwen3.5-9b-mlx-4bit"_qs, Model::gemma4_12B4Bit},
        {u"qwen3-4b"_qs, Model::gemma4E4B4Bit},
        {u"qwen3.8-27b-8bit"_qs, Model::qwen38_27B4Bit},
        {u"qwen3.6-27b"_qs, Model::qwen38_27B4Bit},
        {u"qwen3.8-27b"_qs, Model::qwen38_27B4Bit},
        {u"gemma4-12b-4bit"_qs, Model::gemma4_12B4Bit},
        {u"something else"_qs, Model::gemma4E2B4Bit},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(BuiltinModels::resolve(stored), expected) << stored.value_or(u"(none)"_qs).toStdString();
}

TEST(BuiltinModel, IdentifiersNamesAndTerms)
{
    EXPECT_EQ(BuiltinModels::allCases().size(), 4u);
    EXPECT_EQ(BuiltinModels::fromRawValue(u"qwen3-4b"_qs), Model::qwen3_4B);
    EXPECT_EQ(BuiltinModels::fromRawValue(u"qwen3.5-2b-4bit"_qs), std::nullopt);
    for (int index = 0; index < 12; ++index) {
        const auto model = static_cast<Model>(index);
        EXPECT_EQ(BuiltinModels::fromRawValue(BuiltinModels::id(model)), model);
    }
    EXPECT_EQ(BuiltinModels::displayName(Model::gemma4E2B4Bit), u"Qwen3.5 2B · 1.28 GB 4-bit"_qs);
    EXPECT_EQ(BuiltinModels::displayName(Model::gemma4E4B4Bit), u"Gemma 3 4B · 2.49 GB 4-bit"_qs);
    EXPECT_EQ(BuiltinModels::displayName(Model::gemma4_12B4Bit), u"Qwen3.5 4B · 2.74 GB 4-bit"_qs);
    EXPECT_EQ(BuiltinModels::displayName(Model::qwen38_27B), BuiltinModels::displayName(Model::qwen38_27B4Bit));
    EXPECT_EQ(BuiltinModels::extraEOSTokens(Model::translateGemma27B4Bit), QStringList{u"<end_of_turn>"_qs});
    EXPECT_TRUE(BuiltinModels::extraEOSTokens(Model::gemma4E4B4Bit).isEmpty());

    EXPECT_EQ(BuiltinModels::termsRefusalMessage(Model::translateGemma12B4Bit, u"gemma-terms-2026-04-01"_qs), std::nullopt);
    EXPECT_NE(BuiltinModels::termsRefusalMessage(Model::translateGemma12B4Bit, u"gemma-terms-2026-04-01 "_qs), std::nullopt);
    EXPECT_EQ(BuiltinModels::termsRefusalMessage(Model::gemma4E2B4Bit, u""_qs), std::nullopt);
}

// The engine's pins are the bundled manifest's packs, file for file, so the
// regional catalog finds, downloads and verifies exactly what the engine runs.
TEST(BuiltinModel, EachCurrentModelRunsOneBundledPack)
{
    QFile file(test::sourceDirectory() + u"/resources/regional-model-manifest.json"_qs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto manifest = RegionalModelDistribution::Manifest::decode(file.readAll());

    for (const LanguageModelPack& pack : LanguageModelPacks::all()) {
        const auto listed = std::find_if(manifest.packs.begin(), manifest.packs.end(),
                                         [&](const auto& row) { return row.id == pack.packId; });
        ASSERT_NE(listed, manifest.packs.end()) << pack.packId.toStdString();
        EXPECT_EQ(listed->repository, pack.repository);
        EXPECT_EQ(listed->revision, pack.revision);
        EXPECT_EQ(listed->installDirectory, pack.packId);
        ASSERT_EQ(listed->files.size(), 1u);
        EXPECT_EQ(listed->files.front().relativePath, pack.fileName);
        EXPECT_EQ(static_cast<quint64>(listed->files.front().byteCount), pack.byteCount);
        EXPECT_EQ(listed->files.front().sha256, pack.sha256);
    }

    EXPECT_EQ(BuiltinModels::pack(Model::gemma4E2B4Bit)->fileName, u"Qwen3.5-2B-Q4_K_M.gguf"_qs);
    EXPECT_EQ(BuiltinModels::pack(Model::gemma4E4B4Bit)->fileName, u"google_gemma-3-4b-it-Q4_K_M.gguf"_qs);
    EXPECT_EQ(BuiltinModels::pack(Model::gemma4_12B4Bit)->fileName, u"Qwen3.5-4B-Q4_K_M.gguf"_qs);
    // Retired ids share their successor's pin; the 27B and the translators
    // have none here.
    EXPECT_EQ(BuiltinModels::pack(Model::qwen3_4B), BuiltinModels::pack(Model::gemma4E4B4Bit));
    EXPECT_EQ(BuiltinModels::pack(Model::qwen35_9B4Bit), BuiltinModels::pack(Model::gemma4_12B4Bit));
    for (Model none : {Model::qwen38_27B4Bit, Model::qwen38_27B, Model::translateGemma12B4Bit, Model::translateGemma27B4Bit})
        EXPECT_EQ(BuiltinModels::pack(none), nullptr) << BuiltinModels::id(none).toStdString();
}

TEST(Admission, GoesByPhysicalMemoryAndPins)
{
    struct Case {
        Model model;
        quint64 memory;
        bool allowed;
        QString message;
    };
    const QString unavailable = u"This local AI model is not available on this platform."_qs;
    const std::vector<Case> cases = {
        {Model::gemma4E2B4Bit, 4 * gib, false,
         u"Qwen3.5 2B · 1.28 GB 4-bit needs at least 6 GB of memory; this computer has 4 GB."_qs},
        {Model::gemma4E2B4Bit, 6 * gib, true, {}},
        {Model::gemma4E2B4Bit, 24 * gib, true, {}},
        {Model::gemma4E4B4Bit, 7 * gib + gib / 2, false,
         u"Gemma 3 4B · 2.49 GB 4-bit needs at least 8 GB of memory; this computer has 7.5 GB."_qs},
        {Model::gemma4_12B4Bit, 8 * gib, true, {}},
        {Model::qwen38_27B4Bit, 64 * gib, false, unavailable},
        {Model::translateGemma12B4Bit, 64 * gib, false, unavailable},
    };
    for (const Case& c : cases) {
        const Admission admission = Admission::evaluate(c.model, {c.memory});
        EXPECT_EQ(admission.isAllowed, c.allowed) << BuiltinModels::id(c.model).toStdString();
        EXPECT_EQ(admission.message, c.message) << BuiltinModels::id(c.model).toStdString();
        EXPECT_EQ(admission.limits.physicalMemoryBytes, c.memory);
    }
    EXPECT_GT(ResourceLimits::current().physicalMemoryBytes, 0u);
}

} // namespace
} // namespace qm
