// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindowFixture.h"

#include "services/media/DownloadError.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace qm {
namespace {

using MediaDownloader::AvailableFormats;
using MediaDownloader::VideoFormat;

// Checks what the link field's download action does with a text: a web link is probed for formats,
// other text is refused, and a second request is turned away while a probe runs. Each test puts a
// controller with a scripted probe into the fixture's environment, builds the window model from
// it, sets the text and calls download(). What a probe leads to is read from the controller and
// the link field, while refusals show up in the transcription service's progress note.
const QString couldNotRead = u"Could not read that link — check the URL or try again."_qs;

// A video download controller whose probe answers as the test says.
struct ProbedDownloads {
    // The probe captures `this` to count its calls, so the object has to stay where it was built;
    // the atomic member already rules out copying and moving.
    explicit ProbedDownloads(std::function<AvailableFormats()> answer)
    {
        VideoDownloadController::Environment environment;
        environment.work.probe = [this, answer = std::move(answer)](const QUrl&,
                                                                    const ChildProcessRunner::StartCallback&) {
            ++probes;
            return answer();
        };
        controller = std::make_unique<VideoDownloadController>(environment);
    }
    // Atomic because the probe runs off the test's thread. Declared before the controller, so it
    // is still there while the controller is destroyed.
    std::atomic_int probes = 0;
    std::unique_ptr<VideoDownloadController> controller;
};

TEST(MainWindowDownloadLink, OffersTheFormatsOrSaysWhyNot)
{
    const QList<VideoFormat> twoFormats{{-1, u"Best available"_qs, VideoFormat::Kind::video, std::nullopt},
                                        {0, u"WAV"_qs, VideoFormat::Kind::audioWAV, std::nullopt}};
    struct Case {
        const char* name;
        std::function<AvailableFormats()> answer;
        bool picker;
        // An empty string demands an empty note, while no value only demands a note other than
        // couldNotRead.
        std::optional<QString> status; // none: the probe's own failure text stays
    };
    const Case cases[] = {
        {"formats", [&] { return AvailableFormats{u"Clip"_qs, twoFormats}; }, true, QString()},
        {"no formats", [] { return AvailableFormats{u"Clip"_qs, {}}; }, false, couldNotRead},
        {"a failed probe",
         []() -> AvailableFormats { throw MediaDownloader::DownloadError(u"Unsupported URL"_qs); }, false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MainWindowFixture fixture;
        ProbedDownloads downloads(c.answer);
        MainWindowEnvironment environment = fixture.environment();
        environment.videoDownload = downloads.controller.get();
        MainWindowModel model(environment);
        // The blanks around the link are part of the case: the field must hold the bare link
        // afterwards.
        model.linkField()->setUrlInput(u" https://example.org/clip \n"_qs);

        model.linkField()->download();
        ASSERT_TRUE(QM_PUMP_UNTIL(!downloads.controller->isWorking()));
        // Runs what is still queued on the main thread, so the checks below see the final state.
        test::drainMainThread();

        const QUrl link(u"https://example.org/clip"_qs);
        EXPECT_EQ(model.linkField()->urlInput(), link.toString());
        EXPECT_EQ(model.linkField()->showFormatPicker(), c.picker);
        EXPECT_EQ(model.linkField()->downloadFormats(), c.picker ? twoFormats : QList<VideoFormat>{});
        EXPECT_EQ(model.linkField()->pendingDownloadURL(), c.picker ? std::optional(link) : std::nullopt);
        // An empty format list counts as an error too, although that probe returns normally.
        EXPECT_EQ(downloads.controller->isError(), !c.picker);
        if (c.status)
            EXPECT_EQ(downloads.controller->statusNote(), *c.status);
        else
            EXPECT_NE(downloads.controller->statusNote(), couldNotRead);
    }
}

TEST(MainWindowDownloadLink, LocalFilesAndNonLinksAreRefusedWithoutProbing)
{
    for (const QString& text : {u"file:///tmp/clip.mp4"_qs, u"/tmp/clip.mp4"_qs, u"clip"_qs}) {
        SCOPED_TRACE(text.toStdString());
        test::MainWindowFixture fixture;
        ProbedDownloads downloads([] { return AvailableFormats{}; });
        MainWindowEnvironment environment = fixture.environment();
        environment.videoDownload = downloads.controller.get();
        MainWindowModel model(environment);
        model.linkField()->setUrlInput(text);

        // Nothing is pumped after this call: the refusal must be in place when download() returns.
        model.linkField()->download();

        EXPECT_FALSE(downloads.controller->isWorking());
        EXPECT_EQ(fixture.transcription.state().progressNote,
                  u"That does not look like a video link — paste a full URL such as https://…"_qs);
        EXPECT_TRUE(fixture.transcription.state().lastJobFailed);
    }
}

TEST(MainWindowDownloadLink, ARunningDownloadIsLeftAloneAndTheUserIsTold)
{
    test::MainWindowFixture fixture;
    std::promise<void> released;
    // Shared because the probe is kept in a std::function, which needs a copyable callable; a
    // plain future can only be moved.
    std::shared_future<void> release = released.get_future().share();
    ProbedDownloads downloads([release] {
        release.wait();
        return AvailableFormats{};
    });
    MainWindowEnvironment environment = fixture.environment();
    environment.videoDownload = downloads.controller.get();
    MainWindowModel model(environment);
    model.linkField()->setUrlInput(u"https://example.org/clip"_qs);
    model.linkField()->download();
    ASSERT_TRUE(downloads.controller->isWorking());
    // Taken while the probe is blocked, so any change made by the second request would show.
    const QString runningNote = downloads.controller->statusNote();

    model.linkField()->download();

    EXPECT_EQ(downloads.controller->statusNote(), runningNote);
    EXPECT_FALSE(downloads.controller->isError());
    EXPECT_EQ(fixture.transcription.state().progressNote, u"A download is already running."_qs);
    // The probe waits for this, so it has to come before the pump below, which could not see the
    // work end otherwise.
    released.set_value();
    ASSERT_TRUE(QM_PUMP_UNTIL(!downloads.controller->isWorking()));
    EXPECT_EQ(downloads.probes.load(), 1);
}

} // namespace
} // namespace qm
