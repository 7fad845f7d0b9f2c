// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UserFacingErrorText.h"

#include "core/FailureCause.h"
#include "core/Localization.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// A failure told in words, carrying no cause.
CausedFailure told(const QString& words)
{
    return {words, std::nullopt};
}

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
            EXPECT_EQ(userFacingErrorMessage(told(message), fallback, showNames), message);
    }
    EXPECT_EQ(userFacingErrorMessage(told(raw), fallback, false), fallback);
    EXPECT_EQ(userFacingErrorMessage(told(raw), fallback, true), raw);

    // The two-argument form reads the stored setting.
    UserDefaults::standard().setBoolean(QStringLiteral("ui.showModelNames"), true);
    EXPECT_EQ(userFacingErrorMessage(told(raw), fallback), raw);
    UserDefaults::standard().remove(QStringLiteral("ui.showModelNames"));
    EXPECT_EQ(userFacingErrorMessage(told(raw), fallback), fallback);
}

TEST(UserFacingErrorText, AKeptMessageAlreadyTranslatedIsRecognised)
{
    const QString busy = keptUserFacingMessages().at(1);
    UserDefaults::standard().setString(QStringLiteral("ui.language"), QStringLiteral("ru"));
    const QString russian = localized(busy);
    ASSERT_NE(russian, busy) << "the Russian rendering exists";
    EXPECT_EQ(userFacingErrorMessage(told(russian), QStringLiteral("Failed."), false), russian);
    EXPECT_EQ(userFacingErrorMessage(told(busy), QStringLiteral("Failed."), false), russian);

    // Spanish interface: the Russian text is just some text now.
    UserDefaults::standard().setString(QStringLiteral("ui.language"), QStringLiteral("es"));
    EXPECT_EQ(userFacingErrorMessage(told(russian), QStringLiteral("unknown fallback"), false),
              QStringLiteral("unknown fallback"));
    EXPECT_EQ(userFacingErrorMessage(told(busy), QStringLiteral("Failed."), false), localized(busy));
    EXPECT_NE(localized(busy), busy);
}

// A failure that carries its cause is shown by that cause in every interface
// language, whatever its words say (another language's, or none), and its
// words are never read for another cause.
TEST(UserFacingErrorText, ACarriedCauseIsShownByItsSentenceAndWordsAreNotReadForOne)
{
    const QString fallback = QStringLiteral("The answer could not be created.");
    const QString russianWords = QString::fromUtf8("Нет подключения к интернету.");
    for (const char* language : {"en", "ru", "es"}) {
        UserDefaults::standard().setString(QStringLiteral("ui.language"), QString::fromLatin1(language));
        for (FailureCause cause : allFailureCauses()) {
            for (const QString& words : {QString(), russianWords, QStringLiteral("engine said no")}) {
                const CausedFailure failure{words, cause};
                EXPECT_EQ(userFacingErrorMessage(failure, fallback, false), failureCauseText(cause))
                    << language << " " << qPrintable(failureCauseRawValue(cause));
                EXPECT_EQ(failureTextOr(failure, fallback), failureCauseText(cause));
                EXPECT_EQ(failureActionsOf(failure), failureCauseActions(cause));
            }
            // With model names shown the part's own words are kept, unless it had none.
            EXPECT_EQ(userFacingErrorMessage(CausedFailure{QStringLiteral("engine said no"), cause}, fallback, true),
                      QStringLiteral("engine said no"));
            EXPECT_EQ(userFacingErrorMessage(CausedFailure{QString(), cause}, fallback, true),
                      failureCauseText(cause));
        }
        // Words that name a cause, carried without one, are the surface's fallback: the
        // part that took them in decides their cause, once.
        const QString noNetworkSentence = failureCauseText(FailureCause::noNetwork);
        EXPECT_EQ(userFacingErrorMessage(CausedFailure{noNetworkSentence, std::nullopt}, fallback, false),
                  localized(fallback));
        EXPECT_EQ(causedFailureOfWords(noNetworkSentence).cause, FailureCause::noNetwork);
        EXPECT_EQ(causedFailureOfWords(QStringLiteral("engine said no")).cause, std::nullopt);
    }
    UserDefaults::standard().remove(QStringLiteral("ui.language"));
}

} // namespace
} // namespace qm
