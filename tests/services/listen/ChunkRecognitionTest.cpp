// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/listen/ChunkRecognition.h"

#include "core/FailureCause.h"
#include "core/Localization.h"
#include "services/media/UserMessageError.h"
#include "support/FailureCauseCases.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

ChunkRecognition heardWith(test::FakeTranscriptionControl& service, std::exception_ptr failure)
{
    service.outcome = test::FakeTranscriptionControl::Outcome::failed;
    service.failure = std::move(failure);
    return ChunkRecognition::run(service, std::vector<float>(1600, 0.0f), QStringLiteral("Listen Mode"), std::nullopt,
                                 {}, nullptr);
}

// A chunk's failure reaches the service's note with the cause its error
// carried, whatever its words, so the panes that show the note name the cause
// from data.
TEST(ChunkRecognition, AFailedChunkPublishesTheCauseItsErrorCarried)
{
    for (FailureCause cause : allFailureCauses()) {
        test::FakeTranscriptionControl service;
        const ChunkRecognition heard =
            heardWith(service, std::make_exception_ptr(UserMessageError(u"Die Engine ist ausgefallen."_qs, cause)));
        ASSERT_TRUE(heard.failureNote) << qPrintable(failureCauseRawValue(cause));
        EXPECT_EQ(heard.failureCause, cause);
        heard.publishFailure(service);
        EXPECT_EQ(service.progressNote, *heard.failureNote);
        EXPECT_EQ(service.progressNoteCause, cause);
    }
}

// Words from outside are read once, as the chunk fails; a failure whose words
// name nothing and a cancelled chunk carry no cause.
TEST(ChunkRecognition, OutsideWordsAreReadOnceAndOtherEndingsCarryNoCause)
{
    for (const test::FailureCauseCase& known : test::failureCauseCases()) {
        test::FakeTranscriptionControl service;
        const ChunkRecognition heard =
            heardWith(service, std::make_exception_ptr(std::runtime_error(known.written(false).toStdString())));
        EXPECT_EQ(heard.failureCause, known.cause) << known.name;
    }
    test::FakeTranscriptionControl service;
    const ChunkRecognition plain =
        heardWith(service, std::make_exception_ptr(std::runtime_error("decoder state 7")));
    ASSERT_TRUE(plain.failureNote);
    EXPECT_EQ(plain.failureCause, std::nullopt);

    service.outcome = test::FakeTranscriptionControl::Outcome::cancelled;
    const ChunkRecognition cancelled = ChunkRecognition::run(service, std::vector<float>(1600, 0.0f),
                                                             QStringLiteral("Listen Mode"), std::nullopt, {}, nullptr);
    EXPECT_EQ(cancelled.failureNote, localized(QStringLiteral("Cancelled")));
    EXPECT_EQ(cancelled.failureCause, std::nullopt);

    const ChunkRecognition heard{QStringLiteral("hello"), std::nullopt, std::nullopt};
    service.progressNote = QStringLiteral("Listening…");
    heard.publishFailure(service);
    EXPECT_EQ(service.progressNote, QStringLiteral("Listening…"));
}

} // namespace
} // namespace qm
