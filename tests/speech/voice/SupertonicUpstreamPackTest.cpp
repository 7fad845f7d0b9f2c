// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicUpstreamPack.h"

#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelDistribution.h"
#include "speech/voice/SupertonicError.h"
#include "speech/voice/SupertonicModelPins.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "speech/voice/SupertonicVoiceAssetResolver.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>

namespace qm {
namespace {

class SupertonicUpstreamPackTest : public ::testing::Test {
protected:
    // Writes the files of voice F1 and pins each to what was written.
    void SetUp() override
    {
        for (const QString& path : SupertonicUpstreamPack::requiredPaths(QStringLiteral("F1"))) {
            const QString local = path.section(u'/', -1);
            write(local, path.toUtf8());
            const QString file = m_folder.filePath(local);
            m_pins.insert(path, {path, local, ArtifactIntegrity::sha256OfFile(file), QFile(file).size()});
        }
    }

    void write(const QString& name, const QByteArray& contents)
    {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    }

    SupertonicUpstreamPack pack()
    {
        return SupertonicUpstreamPack(m_pins, m_folder.path(), [this](const QString& path, const auto& pin) {
            m_checked.append(path.section(u'/', -1));
            ArtifactIntegrity::verify(path, pin.byteCount, pin.sha256, true);
        });
    }

    static int failureCode(SupertonicUpstreamPack& pack, const QString& voice)
    {
        try {
            pack.resolve(voice);
        } catch (const SupertonicError& error) {
            return error.code();
        }
        return 0;
    }

    QTemporaryDir m_folder;
    SupplyChainManifest::ArtifactSet m_pins;
    QStringList m_checked;
};

TEST_F(SupertonicUpstreamPackTest, ADamagedFileFailsAndARepairRechecksOnlyWhatHadNotPassed)
{
    write(QStringLiteral("vocoder.onnx"), "damaged");
    SupertonicUpstreamPack upstream = pack();
    EXPECT_EQ(failureCode(upstream, QStringLiteral("F1")), 5);
    // Every file is checked, in order, though the fourth fails.
    EXPECT_EQ(m_checked, (QStringList{QStringLiteral("duration_predictor.onnx"), QStringLiteral("text_encoder.onnx"),
                                      QStringLiteral("vector_estimator.onnx"), QStringLiteral("vocoder.onnx"),
                                      QStringLiteral("tts.json"), QStringLiteral("unicode_indexer.json"),
                                      QStringLiteral("F1.json")}));

    write(QStringLiteral("vocoder.onnx"), "onnx/vocoder.onnx");
    m_checked.clear();
    const ResolvedVoiceAssets assets = upstream.resolve(QStringLiteral("F1"));
    EXPECT_EQ(m_checked, QStringList{QStringLiteral("vocoder.onnx")});
    EXPECT_EQ(assets.onnxDirectory, m_folder.path());
    EXPECT_EQ(assets.voiceFile, m_folder.filePath(QStringLiteral("F1.json")));
    EXPECT_EQ(assets.source, QStringLiteral("upstream"));

    upstream.forget();
    m_checked.clear();
    upstream.resolve(QStringLiteral("F1"));
    EXPECT_EQ(m_checked.size(), 7);
}

TEST_F(SupertonicUpstreamPackTest, AVoiceOutsideThePackIsIncompleteAndKeepsWhatPassedBefore)
{
    SupertonicUpstreamPack upstream = pack();
    EXPECT_EQ(failureCode(upstream, QStringLiteral("F6")), 2);
    EXPECT_EQ(upstream.verifiedArtifacts().size(), 6);
}

TEST_F(SupertonicUpstreamPackTest, UnpinnedFilesFailWithoutBeingRead)
{
    for (auto it = m_pins.begin(); it != m_pins.end(); ++it)
        it->sha256.clear();
    SupertonicUpstreamPack upstream = pack();
    EXPECT_EQ(failureCode(upstream, QStringLiteral("F1")), 5);
    EXPECT_TRUE(m_checked.isEmpty());
    EXPECT_TRUE(upstream.verifiedArtifacts().isEmpty());
}

// The pins file digests every file of the compiled table, and the bundled
// manifest's voice pack lists each with the same size and digest.
TEST(SupertonicModelPinsTest, TheBundledTableNamesEveryPackFileAndTheManifestAgrees)
{
    QFile file(test::sourceDirectory() + QStringLiteral("/resources/supertonic-model-pins.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const SupertonicModelPins pins = SupertonicModelPins::fromJson(QJsonDocument::fromJson(file.readAll()).object());
    const SupplyChainManifest::ArtifactSet artifacts = pins.artifacts();
    EXPECT_EQ(artifacts.size(), 16);
    QStringList keys = pins.sha256.keys();
    keys.sort();
    QStringList expected = SupplyChainManifest::supertonicArtifacts().keys();
    expected.sort();
    EXPECT_EQ(keys, expected);

    QFile manifestFile(test::sourceDirectory() + QStringLiteral("/resources/regional-model-manifest.json"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const auto manifest = RegionalModelDistribution::Manifest::decode(manifestFile.readAll());
    const RegionalModelDistribution::Pack* voice = nullptr;
    for (const auto& pack : manifest.packs) {
        if (pack.repository == QLatin1String(SupertonicVoiceAssetResolver::repository)
            && pack.revision == QLatin1String(SupertonicVoiceAssetResolver::revision))
            voice = &pack;
    }
    ASSERT_NE(voice, nullptr);
    for (const SupplyChainManifest::Artifact& artifact : artifacts) {
        EXPECT_TRUE(artifact.isPinned()) << artifact.remotePath.toStdString();
        const auto listed = std::find_if(voice->files.begin(), voice->files.end(),
                                         [&](const auto& f) { return f.relativePath == artifact.remotePath; });
        ASSERT_NE(listed, voice->files.end()) << artifact.remotePath.toStdString();
        EXPECT_EQ(listed->sha256, artifact.sha256) << artifact.remotePath.toStdString();
        EXPECT_EQ(listed->byteCount, artifact.byteCount) << artifact.remotePath.toStdString();
    }
    // Accepting the voice's terms is what the pack's licence asks.
    ASSERT_EQ(voice->licenses.size(), 1u);
    EXPECT_TRUE(voice->licenses.front().requiresAcceptance);
    EXPECT_EQ(voice->licenses.front().termsVersion, QStringLiteral("openrail-m-2022-08-18"));
}

TEST(SupertonicErrorsTest, CodesTextsAndTheTermsVersion)
{
    EXPECT_EQ(SupertonicError::packIncomplete().code(), 2);
    EXPECT_EQ(SupertonicError::packIncomplete().description(), QStringLiteral("The local voice pack is incomplete."));
    EXPECT_EQ(SupertonicError::disabledByPolicy().code(), 4);
    EXPECT_EQ(SupertonicError::voiceNotInstalled().code(), 5);
    EXPECT_EQ(SupertonicError::voiceNotInstalled().description(),
              QStringLiteral("The selected voice is not installed. Install it in Settings."));
    EXPECT_EQ(SupertonicTermsNotAccepted().description(),
              QStringLiteral("The Supertonic 3 voice needs a one-time acceptance of its OpenRAIL-M use terms — "
                             "Settings → Models & Quality → Voice."));
    EXPECT_TRUE(SupertonicTermsNotAccepted::isAccepted(QStringLiteral("openrail-m-2022-08-18")));
    for (const QString& other : {QString(), QStringLiteral("OpenRAIL-M-2022-08-18"),
                                 QStringLiteral(" openrail-m-2022-08-18"), QStringLiteral("openrail-m-2021-01-01")})
        EXPECT_FALSE(SupertonicTermsNotAccepted::isAccepted(other)) << other.toStdString();
}

} // namespace
} // namespace qm
