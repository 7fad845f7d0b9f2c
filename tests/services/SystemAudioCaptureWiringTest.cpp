// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/SystemAudioCaptureWiring.h"

#include "core/AppContext.h"
#include "services/SystemAudioCaptureController.h"
#include "support/LoggedText.h"

#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

// The start-up step reaches the real controller over the real sound-server
// layer; the test points it at a server that does not exist.
TEST(SystemAudioCaptureWiringTest, TheStartUpStepBringsUpTheSharedControllerWhichSaysWhenNoServerRuns)
{
    qputenv("PULSE_SERVER", "unix:/nonexistent/quillmarsh-no-server");
    AppContext context;
    EXPECT_FALSE(context.systemAudio->isPartOfBuild());
    wireSystemAudioCapture(context);
    ASSERT_TRUE(context.systemAudio->isPartOfBuild());
    context.systemAudio->attach();

    SystemAudioCaptureController& controller = SystemAudioCaptureController::shared();
    bool finished = false;
    controller.toggleAllSystemAudio([&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    EXPECT_FALSE(controller.isRecording());
    EXPECT_TRUE(controller.noteIsFailure());
    EXPECT_EQ(controller.note(),
              QStringLiteral("System audio could not be captured. Check that the sound server is running and try again."));
    EXPECT_THAT(test::loggedLines().toStdString(),
                testing::HasSubstr("System audio capture failed: The sound server is not running, so system audio "
                                   "cannot be recorded."));
}

} // namespace
} // namespace qm
