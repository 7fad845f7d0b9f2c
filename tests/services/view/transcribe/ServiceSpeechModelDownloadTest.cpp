// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/ServiceSpeechModelDownload.h"

#include "services/transcription/TranscriptionStatus.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeTranscriptionControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The download is the service's model preparation with downloading allowed,
// off the main thread; the service's engine note is its progress and, when
// the model did not become ready, its reason.
TEST(ServiceSpeechModelDownloadTest, RunsTheServicesPreparationAndTellsHowItEnded)
{
    auto transcriber = std::make_shared<test::FakeTranscriptionControl>();
    TranscriptionStatus status{TranscriptionState{}};
    ServiceSpeechModelDownload download(transcriber, status);
    QSignalSpy finished(&download, &SpeechModelDownload::finished);
    EXPECT_EQ(download.note(), QString());

    download.download(u"openai_whisper-small_216MB"_qs);
    EXPECT_TRUE(download.isDownloading());
    status.change([](TranscriptionState& s) { s.engineNote = u"Downloading speech engine…"_qs; });
    test::drainMainThread();
    EXPECT_EQ(download.note(), u"Downloading speech engine…"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == 1));
    EXPECT_EQ(transcriber->calls(), QStringList{u"transcription.loadModel(openai_whisper-small_216MB)"_qs});
    EXPECT_FALSE(download.isDownloading());
    // Not ready afterwards: the service's note says why.
    EXPECT_EQ(download.note(), u"Downloading speech engine…"_qs);

    status.change([](TranscriptionState& s) {
        s.whisperReady = true;
        s.engineNote = u"Ready"_qs;
    });
    download.download(u"openai_whisper-small_216MB"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(finished.count() == 2));
    EXPECT_EQ(transcriber->calls().size(), 2);
    EXPECT_EQ(download.note(), QString());
}

} // namespace
} // namespace qm
