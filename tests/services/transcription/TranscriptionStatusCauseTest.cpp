// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/transcription/TranscriptionStatus.h"

#include "support/EventLoop.h"
#include "core/FailureCause.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The status names a failure's cause from the one kept with its note, never
// from the note's words: a note that reads as a cause's own sentence but was
// set with none has none, and a cause told in other words stays while its
// note is shown, also when the job is marked failed afterwards.
TEST(TranscriptionStatusCause, TheCauseIsTheOneKeptWithTheNoteNeverTheNotesWords)
{
    for (const FailureCause cause : allFailureCauses()) {
        SCOPED_TRACE(failureCauseKey(cause).toStdString());
        TranscriptionStatus status{TranscriptionState{}};
        status.setProgressNote(failureCauseText(cause));
        status.setLastJobFailed(true);
        test::drainMainThread();
        EXPECT_FALSE(status.progressNoteCause().has_value()) << "the words were read for a cause";

        status.setFailureNote(u"Failed: the engine's own words"_qs, cause);
        status.setLastJobFailed(true);
        test::drainMainThread();
        EXPECT_EQ(status.progressNoteCause(), cause);
        EXPECT_TRUE(status.lastJobFailed());

        status.setProgressNote(u"Transcribing…"_qs);
        test::drainMainThread();
        EXPECT_FALSE(status.progressNoteCause().has_value()) << "a later note kept the earlier failure's cause";
    }
}

// A note of a failure leaves the job's failed flag as it was; a failure
// sets it.
TEST(TranscriptionStatusCause, AFailureNoteLeavesTheFailedFlagAndAFailureSetsIt)
{
    TranscriptionStatus status{TranscriptionState{}};
    status.setFailureNote(u"Failed: the engine's own words"_qs, FailureCause::noNetwork);
    test::drainMainThread();
    EXPECT_FALSE(status.lastJobFailed());
    EXPECT_EQ(status.progressNoteCause(), FailureCause::noNetwork);
    status.change([](TranscriptionState& s) { s.setFailure(u"Failed: no such file"_qs, std::nullopt); });
    test::drainMainThread();
    EXPECT_TRUE(status.lastJobFailed());
    EXPECT_FALSE(status.progressNoteCause().has_value());
}

} // namespace
} // namespace qm
