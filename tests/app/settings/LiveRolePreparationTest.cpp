// SPDX-License-Identifier: GPL-3.0-or-later
// The live role preparation reads what the engines publish on the main thread
// while it runs on the settings' pool, which the main thread drains as the
// application quits, running nothing else meanwhile.
#include "LiveRolePreparation.h"
#include "base/WorkPool.h"
#include "services/transcription/TranscriptionStatus.h"
#include "speech/nemotron/NemotronStreamEngine.h"
#include "speech/voice/SupertonicTTS.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

namespace qm {
namespace {

// A preparation that waits for the main thread when the pool drains ends with
// the drain, quietly failed, instead of holding the quit up for ever.
TEST(LiveRolePreparation, APreparationWaitingForTheMainThreadEndsWhenThePoolDrains)
{
    TranscriptionStatus status(TranscriptionState{});
    test::FakeTranscriptionControl transcriber;
    LiveRolePreparation preparation(status, transcriber, NemotronStreamEngine::shared(), SupertonicTTS::shared());
    // Written by the job; read once the drain has waited for it.
    std::optional<RolePreparation::Outcome> outcome;
    WorkPool pool;
    pool.start([&](std::stop_token stop) {
        outcome = preparation.prepare({RolePreparationRequest::Engine::whisper, u"small"_qs}, {}, stop);
    });
    // From here the main thread runs no event until the drain returns, as
    // while the application quits: the job's read on it cannot run.
    const auto deadline = std::chrono::steady_clock::now() + test::hangLimit;
    while (transcriber.calls().isEmpty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FALSE(transcriber.calls().isEmpty()) << "the preparation never started";
    pool.drain();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->prepared);
    EXPECT_TRUE(outcome->failure.message.isEmpty()) << "a stop shows no failure";
    // The read the job left behind runs now, while what it reads still exists.
    test::drainMainThread();
}

// A Whisper model that did not get ready fails with the engine note the
// service published and the cause the note carries, so the section names the
// cause whatever the note's words.
TEST(LiveRolePreparation, AWhisperModelThatIsNotReadyFailsWithTheEngineNoteAndItsCause)
{
    TranscriptionState failed;
    failed.engineNote = u"Загрузка прервана: E_FETCH"_qs;
    failed.engineNoteCause = FailureCause::downloadRefused;
    TranscriptionStatus status(failed);
    test::FakeTranscriptionControl transcriber;
    LiveRolePreparation preparation(status, transcriber, NemotronStreamEngine::shared(), SupertonicTTS::shared());
    std::optional<RolePreparation::Outcome> outcome;
    std::atomic<bool> ended = false;
    WorkPool pool;
    pool.start([&](std::stop_token stop) {
        outcome = preparation.prepare({RolePreparationRequest::Engine::whisper, u"small"_qs}, {}, stop);
        ended = true;
    });
    ASSERT_TRUE(QM_PUMP_UNTIL(ended.load()));
    pool.drain();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->prepared);
    EXPECT_EQ(outcome->failure, (CausedFailure{failed.engineNote, FailureCause::downloadRefused}));
}

} // namespace
} // namespace qm
