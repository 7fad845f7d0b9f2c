// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicDubbingPack.h"

#include "speech/voice/SupertonicError.h"
#include "speech/voice/SupertonicTTS.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

const QString accepted = QString::fromLatin1(SupertonicTermsNotAccepted::currentVersion);

ResolvedVoiceAssets installed(const QString& id)
{
    return {QStringLiteral("/pack/onnx"), QStringLiteral("/pack/voice_styles/%1.json").arg(id),
            QStringLiteral("upstream")};
}

TEST(SupertonicDubbingPack, AnAcceptedPackWithEveryStyleGivesItsTwoFolders)
{
    QStringList asked;
    const std::optional<DubbingVoicePack> pack = SupertonicDubbingPack::find(accepted, [&](const QString& id) {
        asked.append(id);
        return installed(id);
    });
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->onnxDirectory, u"/pack/onnx"_qs);
    EXPECT_EQ(pack->stylesDirectory, u"/pack/voice_styles"_qs);
    EXPECT_EQ(pack->peakBytes, SupertonicTTS::footprint.loadPeakBytes) << "the helper reserves room for the voice";
    EXPECT_EQ(asked.size(), 10) << "every style the helper may choose is checked";
}

TEST(SupertonicDubbingPack, NoPackWithoutTheTermsOrWhenAStyleIsMissingOrApart)
{
    int calls = 0;
    EXPECT_FALSE(SupertonicDubbingPack::find(QString(), [&](const QString& id) {
        ++calls;
        return installed(id);
    }));
    EXPECT_EQ(calls, 0) << "nothing of the pack is read before the terms are accepted";
    EXPECT_FALSE(SupertonicDubbingPack::find(accepted, [](const QString& id) {
        if (id == QLatin1String("M4"))
            throw SupertonicError::voiceNotInstalled();
        return installed(id);
    }));
    EXPECT_FALSE(SupertonicDubbingPack::find(accepted, [](const QString& id) {
        ResolvedVoiceAssets assets = installed(id);
        if (id == QLatin1String("F3"))
            assets.voiceFile = QStringLiteral("/elsewhere/F3.json");
        return assets;
    }));
}

} // namespace
} // namespace qm
