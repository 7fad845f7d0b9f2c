// SPDX-License-Identifier: GPL-3.0-or-later
// Dubbing's transcription over the transcription service's file entry.
#include "services/dubbing/ServiceDubbingTranscription.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/media/MediaPreparationError.h"
#include "services/transcription/FakeFileTranscriptionEngines.h"
#include "services/transcription/TranscriptionService.h"
#include "support/EventLoop.h"
#include "support/OnWorker.h"
#include "support/services/TranscriptionDependencies.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

// A failed run hands dubbing the cause the run kept with its note, so dubbing
// names it without reading the note; a failure of no known cause hands none.
TEST(ServiceDubbingTranscription, AFailedRunHandsOnTheCauseKeptWithItsNote)
{
    SettingsKeys::transcriptionEngineRaw.write(UserDefaults::standard(), u"appleSpeech"_qs);
    const struct {
        const char* name;
        std::exception_ptr failure;
        std::optional<FailureCause> cause;
    } cases[] = {
        {"an empty file", std::make_exception_ptr(MediaPreparationError(FailureCause::fileEmpty)), FailureCause::fileEmpty},
        {"a file this user may not read", std::make_exception_ptr(MediaPreparationError(FailureCause::fileNotReadable)),
         FailureCause::fileNotReadable},
        {"of no known cause", std::make_exception_ptr(std::runtime_error("demuxer: invalid data")), std::nullopt},
    };
    QTemporaryDir folder;
    const QString media = folder.filePath(u"talk.mp4"_qs);
    ASSERT_TRUE(QFile(media).open(QIODevice::WriteOnly)); // an empty file: the preparer is the test's
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto engines = std::make_shared<test::FakeFileTranscriptionEngines>();
        engines->preparationFailure = c.failure;
        TranscriptionService::Dependencies deps = test::transcriptionDependencies();
        deps.fileEngines = engines;
        TranscriptionService service(deps);
        ServiceDubbingTranscription transcription(service);
        const DubbingTranscription::Result result
            = test::onWorker([&] { return transcription.transcribeWithSpeakers(media, u"Talk"_qs, {}); });
        test::drainMainThread();
        EXPECT_FALSE(result.succeeded);
        EXPECT_TRUE(result.segments.empty());
        EXPECT_FALSE(result.progressNote.isEmpty());
        EXPECT_EQ(result.progressNoteCause, c.cause);
    }
}

} // namespace
} // namespace qm
