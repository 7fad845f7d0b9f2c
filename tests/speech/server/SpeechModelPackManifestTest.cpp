// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechModelPackManifest.h"

#include "speech/server/QwenTTSMode.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qm {
namespace {

using Manifest = SpeechModelPackManifest;

TEST(SpeechModelPackManifestTest, FivePacksInOrderEachCoveredByItsDownload)
{
    const QStringList repositories = {
        u"mlx-community/Qwen3-ASR-0.6B-8bit"_qs, u"mlx-community/Qwen3-ASR-1.7B-8bit"_qs,
        u"mlx-community/Qwen3-TTS-12Hz-0.6B-CustomVoice-4bit"_qs,
        u"mlx-community/Qwen3-TTS-12Hz-1.7B-CustomVoice-8bit"_qs, u"mlx-community/Qwen3-TTS-12Hz-1.7B-Base-8bit"_qs};
    ASSERT_EQ(Manifest::allArtifacts().size(), repositories.size());
    for (qsizetype i = 0; i < repositories.size(); ++i) {
        const Manifest::Artifact& artifact = Manifest::allArtifacts()[i];
        EXPECT_EQ(artifact.repository, repositories[i]);
        EXPECT_EQ(artifact.revision.size(), 40);
        EXPECT_TRUE(artifact.regionalInstallDirectory.has_value());
        EXPECT_EQ(artifact.license, u"Apache-2.0"_qs);
        const qint64 listed = std::accumulate(artifact.integrityFiles.begin(), artifact.integrityFiles.end(), qint64(0),
                                              [](qint64 sum, const auto& file) { return sum + file.byteCount; });
        EXPECT_LT(listed, artifact.downloadBytes);
        // This build carries no digest: no pack can verify.
        for (const auto& file : artifact.integrityFiles)
            EXPECT_TRUE(file.sha256.isEmpty());
    }
}

TEST(SpeechModelPackManifestTest, RequiredPathsAreTheIntegrityFilesAndConfig)
{
    EXPECT_EQ(Manifest::qwen3ASR06B().requiredPaths(), (QSet<QString>{u"model.safetensors"_qs, u"config.json"_qs}));
    EXPECT_EQ(Manifest::qwen3TTS17BBase().requiredPaths(),
              (QSet<QString>{u"model.safetensors"_qs, u"speech_tokenizer/model.safetensors"_qs, u"config.json"_qs}));
    Manifest::Artifact withConfig = Manifest::qwen3ASR06B();
    withConfig.integrityFiles.append({u"config.json"_qs, 10, {}});
    EXPECT_EQ(withConfig.requiredPaths().size(), 2);
}

TEST(SpeechModelPackManifestTest, ArtifactsDifferingInOneDigestAreNotEqual)
{
    Manifest::Artifact a = Manifest::qwen3TTS06BCustomVoice();
    Manifest::Artifact b = a;
    EXPECT_EQ(a, b);
    b.integrityFiles[1].sha256 = QString(64, u'a');
    EXPECT_NE(a, b);
}

TEST(SpeechModelPackManifestTest, ModesMatchTheirRawValuesExactly)
{
    EXPECT_EQ(qwenTTSModeFromRaw(u"fast"_qs), QwenTTSMode::fast);
    EXPECT_EQ(qwenTTSModeFromRaw(u"studio"_qs), QwenTTSMode::studio);
    EXPECT_EQ(qwenTTSModeFromRaw(u"Studio"_qs), std::nullopt);
    EXPECT_EQ(qwenTTSModeFromRaw(QString()), std::nullopt);
    for (const QwenTTSMode mode : allQwenTTSModes)
        EXPECT_EQ(qwenTTSModeFromRaw(rawValue(mode)), mode);
}

} // namespace
} // namespace qm
