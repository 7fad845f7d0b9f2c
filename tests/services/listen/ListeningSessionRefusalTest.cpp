// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ListeningSessionFixture.h"

#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// A refused start keeps the cause its part knew beside its words: the sound
// server's by its error code, the sound server's or the engine's words read
// once as they come in; a refusal of no known cause carries none.
TEST_F(ListeningSessionTest, ARefusedStartCarriesItsCause)
{
    const QString serverAway = u"The sound server is not running, so system audio cannot be recorded."_qs;
    struct Case {
        const char* name;
        bool system;
        std::optional<QString> systemFailure;
        SystemAudioError::Code code;
        std::optional<QString> micFailure;
        QString engineNote;
        QString lastError;
        std::optional<FailureCause> cause;
    };
    const Case cases[] = {
        {"no sound server, told by its code", true, u"Connection refused"_qs, SystemAudioError::soundServerUnreachable,
         {}, {}, u"System audio capture failed: Connection refused"_qs, FailureCause::noSoundServer},
        {"a system stream that failed", true, u"No audio output device available."_qs, SystemAudioError::streamFailed,
         {}, {}, u"System audio capture failed: No audio output device available."_qs, std::nullopt},
        {"a microphone whose words name the cause", false, {}, {}, serverAway, {},
         u"Microphone failed: "_qs + serverAway, FailureCause::noSoundServer},
        {"a microphone of no known cause", false, {}, {}, u"no input"_qs, {}, u"Microphone failed: no input"_qs,
         std::nullopt},
        {"an engine whose note names the cause", true, {}, {}, {}, u"The network connection was lost."_qs,
         u"Speech engine is not loaded — open Settings → Models & Quality. (The network connection was lost.)"_qs,
         FailureCause::noNetwork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sources(c.system, !c.system);
        nextSystemFailure = c.systemFailure;
        nextSystemFailureCode = c.code;
        nextMicFailure = c.micFailure;
        // Without a Whisper model the chosen engine has no pack either.
        const bool engineReady = c.engineNote.isEmpty();
        SettingsKeys::transcriptionEngineRaw.write(defaults, QStringLiteral("gigaamV3"));
        readiness.whisperReady = [engineReady] { return engineReady; };
        readiness.hasVerifiedInventory = [] { return true; };
        readiness.ctcInstalled = [] { return false; };
        readiness.engineNote = [note = c.engineNote] { return note; };
        make().start();
        ASSERT_TRUE(QM_PUMP_UNTIL(!session->isStarting()));
        EXPECT_FALSE(session->isListening());
        EXPECT_EQ(session->lastFailure(), std::optional(CausedFailure{c.lastError, c.cause}));
        EXPECT_EQ(session->lastError(), c.lastError);
    }
}

} // namespace
} // namespace qm::test
