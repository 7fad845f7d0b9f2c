// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarState.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Error = QwenSpeechSidecarError;
using State = QwenSpeechSidecarState;

class QwenSpeechSidecarStateTest : public ::testing::Test {
protected:
    void TearDown() override { setLanguage(u"en"_qs); }
    static void setLanguage(const QString& code)
    {
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), code);
    }
};

TEST_F(QwenSpeechSidecarStateTest, EveryErrorHasItsTextWithThePayloadInPlace)
{
    const QString repo = u"mlx-community/Qwen3-ASR-0.6B-8bit"_qs;
    const std::vector<std::pair<Error, QString>> cases = {
        {Error::invalidPack(repo), u"The pinned Qwen Speech path is invalid: "_qs + repo + u"."_qs},
        {Error::missingExecutable(u"/x/bin/mlx_audio.server"_qs),
         u"The optional mlx-audio 0.4.8 executable is not installed at /x/bin/mlx_audio.server."_qs},
        {Error::missingPack(repo), u"The pinned local Qwen Speech pack is missing or unsafe: "_qs + repo + u"."_qs},
        {Error::regionalPackNotInstalled(repo),
         u"The released regional Qwen Speech pack must be downloaded explicitly before use: "_qs + repo + u"."_qs},
        {Error::modelLoadFailed(repo), u"The local Qwen Speech server could not load "_qs + repo + u"."_qs},
        {Error::modelVerificationFailed(repo),
         u"The local Qwen Speech server did not confirm the exact pinned model "_qs + repo + u"."_qs},
        {Error::unsafeEndpoint(), u"Qwen Speech requires an exact HTTP loopback address."_qs},
        {Error::unsupportedManagedEndpoint(),
         u"The managed Qwen Speech sidecar can start only on 127.0.0.1:8765 or localhost:8765."_qs},
        {Error::noRequestedModels(), u"No Qwen speech engine is selected."_qs},
        {Error::unsafeLogDestination(), u"Quillmarsh could not create the private Qwen Speech diagnostic log."_qs},
        {Error::invalidHTTPResponse(), u"The local Qwen Speech server returned an invalid response."_qs},
        {Error::processExitedDuringStartup(), u"The installed Qwen Speech process exited before it became ready."_qs},
        {Error::startupTimedOut(), u"The local Qwen Speech server did not become ready in time."_qs},
        {Error::foreignServerOwner(), u"Another user's program is answering at the local speech server address."_qs},
        {Error::stopFailed(), u"The local Qwen Speech server could not be stopped."_qs},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.message(), text);
        EXPECT_EQ(error.description(), text);
        EXPECT_STREQ(error.what(), text.toUtf8().constData());
        // Each text has its Russian and Spanish renderings, payload kept.
        for (const QString& language : {u"ru"_qs, u"es"_qs}) {
            setLanguage(language);
            EXPECT_NE(error.description(), text) << language.toStdString() << ": " << text.toStdString();
            if (!error.payload().isEmpty()) {
                EXPECT_TRUE(error.description().contains(error.payload()));
            }
        }
        setLanguage(u"en"_qs);
    }
}

TEST_F(QwenSpeechSidecarStateTest, CatalogFailureKeepsTheFullStopOfItsPayloadOnly)
{
    EXPECT_EQ(Error::regionalCatalogFailed(u"bad signature."_qs).description(),
              u"The signed regional Qwen Speech catalog could not be verified: bad signature."_qs);
    EXPECT_EQ(Error::regionalCatalogFailed(u"bad signature"_qs).description(),
              u"The signed regional Qwen Speech catalog could not be verified: bad signature"_qs);
}

TEST_F(QwenSpeechSidecarStateTest, ErrorsAndStatesCompareByCaseAndPayload)
{
    EXPECT_EQ(Error::missingPack(u"a"_qs), Error::missingPack(u"a"_qs));
    EXPECT_NE(Error::missingPack(u"a"_qs), Error::missingPack(u"b"_qs));
    EXPECT_NE(Error::missingPack(u"a"_qs), Error::invalidPack(u"a"_qs));
    EXPECT_NE(Error::startupTimedOut(), Error::stopFailed());

    EXPECT_EQ(State::loading(u"a"_qs), State::loading(u"a"_qs));
    EXPECT_NE(State::loading(u"a"_qs), State::loading(u"b"_qs));
    EXPECT_NE(State::ready(QwenSpeechSidecarOwnership::external, {u"/p"_qs}),
              State::ready(QwenSpeechSidecarOwnership::quillMarsh, {u"/p"_qs}));
    EXPECT_NE(State::ready(QwenSpeechSidecarOwnership::external, {u"/p"_qs}),
              State::ready(QwenSpeechSidecarOwnership::external, {u"/q"_qs}));
    EXPECT_EQ(State::failed(Error::stopFailed()), State::failed(Error::stopFailed()));
    EXPECT_NE(State::failed(Error::stopFailed()), State::failed(Error::startupTimedOut()));
    EXPECT_NE(State::idle(), State::disabled());
}

TEST_F(QwenSpeechSidecarStateTest, MessagesAreLookedUpAndAFailureShowsItsErrorText)
{
    const std::vector<std::pair<State, QString>> lines = {
        {State::idle(), u"The Qwen3 engine has not been checked yet."_qs},
        {State::disabled(), u"The Qwen3 engine is switched off."_qs},
        {State::notRequested(), u"The Qwen3 engine is installed but no Qwen3 model is selected."_qs},
        {State::starting(), u"Starting the local Qwen3 engine…"_qs},
        {State::loading(u"mlx-community/one"_qs), u"Loading the model into the local engine…"_qs},
        {State::loading(u"mlx-community/two"_qs), u"Loading the model into the local engine…"_qs},
        {State::ready(QwenSpeechSidecarOwnership::quillMarsh, {u"/p"_qs}), u"The selected Qwen3 models are ready."_qs},
    };
    for (const auto& [state, english] : lines) {
        EXPECT_EQ(state.message(), english);
        setLanguage(u"ru"_qs);
        EXPECT_NE(state.message(), english);
        setLanguage(u"en"_qs);
    }
    const State failed = State::failed(Error::missingPack(u"repo"_qs));
    for (const QString& language : {u"en"_qs, u"ru"_qs, u"es"_qs}) {
        setLanguage(language);
        EXPECT_EQ(failed.message(), Error::missingPack(u"repo"_qs).description());
    }
}

} // namespace
} // namespace qm
