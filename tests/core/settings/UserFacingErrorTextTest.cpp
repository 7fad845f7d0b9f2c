// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UserFacingErrorText.h"

#include "core/Localization.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(UserFacingErrorText, TechnicalDetailIsFoundByTermAndPattern)
{
    const struct {
        const char* text;
        bool technical;
    } cases[] = {
        {"", false},
        {"Speaker detection is not ready.", false},
        {"Whisper large-v3 failed", true},
        {"loading WHISPERKIT", true},                 // a term inside a longer word, any case
        {"Qwén voice unavailable", true},              // accents are folded away
        {"GEMMA crashed", true},
        {"moved to ~/models--openai--whisper-tiny", true},
        {"could not open weights.safetensors", true},
        {"needs a 7 B model", true},
        {"needs a 7B model", true},
        {"build B12 failed", false},                   // a B followed by digits
        {"using turbo_v2.1 now", true},
        {"model id: abc/def-1", true},
        {"Model name = x9", true},
        {"model: ", false},
        {"cannot read /Users/anna/Music/a.wav", true},
        {"/tmp/cache is full", true},
        {"file a.wav", false},
        {"saved in x/Users/anna", false},               // a slash path after a letter
        {"ffprobe exited with 1", true},
        {"sherpa-onnx runtime missing", true},
        {"The local capability could not start.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsTechnicalDetail(QString::fromUtf8(c.text)), c.technical) << c.text;
}

TEST(UserFacingErrorText, KeptMessagesAlwaysShowAndTheRestFollowsTheModelNamesSetting)
{
    const QStringList kept = keptUserFacingMessages();
    // The four local-resource messages, the translation review's three
    // refusals and the engine's refusal of a model here.
    ASSERT_EQ(kept.size(), 8);
    const QString raw = QStringLiteral("gemma4-e4b-4bit: model id: mlx-community/x failed");
    const QString fallback = QStringLiteral("The answer could not be created.");

    for (bool showNames : {false, true}) {
        for (const QString& message : kept)
            EXPECT_EQ(userFacingErrorMessage(message, fallback, showNames), message);
    }
    EXPECT_EQ(userFacingErrorMessage(raw, fallback, false), fallback);
    EXPECT_EQ(userFacingErrorMessage(raw, fallback, true), raw);

    // The two-argument form reads the stored setting.
    UserDefaults::standard().setBoolean(QStringLiteral("ui.showModelNames"), true);
    EXPECT_EQ(userFacingErrorMessage(raw, fallback), raw);
    UserDefaults::standard().remove(QStringLiteral("ui.showModelNames"));
    EXPECT_EQ(userFacingErrorMessage(raw, fallback), fallback);
}

TEST(UserFacingErrorText, AKeptMessageAlreadyTranslatedIsRecognised)
{
    const QString busy = keptUserFacingMessages().at(1);
    UserDefaults::standard().setString(QStringLiteral("ui.language"), QStringLiteral("ru"));
    const QString russian = localized(busy);
    ASSERT_NE(russian, busy) << "the Russian rendering exists";
    EXPECT_EQ(userFacingErrorMessage(russian, QStringLiteral("Failed."), false), russian);
    EXPECT_EQ(userFacingErrorMessage(busy, QStringLiteral("Failed."), false), russian);

    // Spanish interface: the Russian text is just some text now.
    UserDefaults::standard().setString(QStringLiteral("ui.language"), QStringLiteral("es"));
    EXPECT_EQ(userFacingErrorMessage(russian, QStringLiteral("unknown fallback"), false),
              QStringLiteral("unknown fallback"));
    EXPECT_EQ(userFacingErrorMessage(busy, QStringLiteral("Failed."), false), localized(busy));
    EXPECT_NE(localized(busy), busy);
}

} // namespace
} // namespace qm
