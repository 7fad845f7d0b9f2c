// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppContext.h"
#include "speech/SpeechWiring.h"
#include "speech/server/QwenSpeechServerControl.h"
#include "speech/server/QwenSpeechSidecarManager.h"
#include "speech/voice/QuillmarshSpeechSynthesizer.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Checks that wireSpeech connects an AppContext to the process-wide speech objects, the server
// manager behind `speechServer` and the router behind `readAloud`. The sharedIfCreated() calls
// look for such an object without making one, which shows what the wiring did and did not create.
// Both tests need a process in which no server manager has been made yet.
TEST(SpeechWiring, TheQuitSequenceReachesTheSpeechServerManager)
{
    AppContext context;
    wireSpeech(context);
    EXPECT_TRUE(context.speechServer->isPartOfBuild());
    // No manager was ever made, so nothing was started and none is made now.
    context.speechServer->terminateOwnedServer();
    EXPECT_EQ(QwenSpeechSidecarManager::sharedIfCreated(), nullptr);
}

TEST(SpeechWiring, TheViewsReadAloudThroughTheSharedRouter)
{
    AppContext context;
    wireSpeech(context);
    QuillmarshSpeechSynthesizer* router = QuillmarshSpeechSynthesizer::sharedIfCreated();
    // Unlike the server manager, the router exists as soon as the wiring is done.
    ASSERT_NE(router, nullptr);
    EXPECT_TRUE(context.readAloud->isPartOfBuild());
    EXPECT_EQ(router->thread(), QThread::currentThread());

    // A second wiring keeps the one router.
    AppContext again;
    wireSpeech(again);
    EXPECT_EQ(QuillmarshSpeechSynthesizer::sharedIfCreated(), router);

    // Attached before speaking, so that it catches both changes counted below: to "system" on
    // `speak` and back to no engine on `stop`.
    QSignalSpy engine(router, &QuillmarshSpeechSynthesizer::activeEngineChanged);
    context.readAloud->speak(u"Hello."_qs, u"en-US"_qs);
    EXPECT_EQ(router->activeEngine(), u"system"_qs);
    context.readAloud->stop();
    EXPECT_EQ(router->activeEngine(), std::nullopt);
    EXPECT_EQ(engine.count(), 2);
    EXPECT_EQ(QwenSpeechSidecarManager::sharedIfCreated(), nullptr) << "the server voice was never asked for";
}

} // namespace
} // namespace qm::test
