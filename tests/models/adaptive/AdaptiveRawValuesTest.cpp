// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveHardwareTier.h"
#include "models/adaptive/AdaptiveModelRuntime.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The stored and reported names of the runtimes and tiers: every case reads
// back as itself, in declaration order, and any other text gives nothing.
TEST(AdaptiveRawValues, RuntimesAndTiersReadBackByTheirCaseNames)
{
    const char* runtimes[] = {"coreMLWhisper", "mlx", "ollama", "onnx", "mlxAudioSidecar", "system"};
    for (int i = 0; i < 6; ++i) {
        const auto runtime = static_cast<AdaptiveModelRuntime>(i);
        EXPECT_EQ(rawValue(runtime), QLatin1String(runtimes[i]));
        EXPECT_EQ(adaptiveModelRuntimeFromRaw(QLatin1String(runtimes[i])), runtime);
    }
    const char* tiers[] = {"edge8", "balanced16", "performance24", "pro32", "studio48", "max64"};
    for (int i = 0; i < 6; ++i) {
        const auto tier = static_cast<AdaptiveHardwareTier>(i);
        EXPECT_EQ(rawValue(tier), QLatin1String(tiers[i]));
        EXPECT_EQ(adaptiveHardwareTierFromRaw(QLatin1String(tiers[i])), tier);
    }
    EXPECT_FALSE(adaptiveModelRuntimeFromRaw(QStringLiteral("Onnx")));
    EXPECT_FALSE(adaptiveHardwareTierFromRaw(QString()));
}

} // namespace
} // namespace qm
