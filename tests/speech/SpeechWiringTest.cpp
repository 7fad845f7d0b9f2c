// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppContext.h"
#include "speech/SpeechWiring.h"
#include "speech/server/QwenSpeechServerControl.h"
#include "speech/server/QwenSpeechSidecarManager.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

TEST(SpeechWiring, TheQuitSequenceReachesTheSpeechServerManager)
{
    AppContext context;
    wireSpeech(context);
    EXPECT_TRUE(context.speechServer->isPartOfBuild());
    // No manager was ever made, so nothing was started and none is made now.
    context.speechServer->terminateOwnedServer();
    EXPECT_EQ(QwenSpeechSidecarManager::sharedIfCreated(), nullptr);
}

} // namespace
} // namespace qm::test
