// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoDownload.h"

#include "base/Clock.h"
#include "services/FakeHelper.h"
#include "services/MediaFixtures.h"
#include "support/fakes/FakeFileManager.h"
#include "platform/UserDefaults.h"
#include "platform/process/ChildProcessHandle.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/media/DownloadError.h"
#include "support/WiringFault.h"

#include <QDir>
#include <QFile>
#include <QJsonValue>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::MediaDownloader {
namespace {

using Kind = VideoFormat::Kind;

// One recorded event with its own copies of the values, so it can be read after the download that
// sent it has ended.
struct Event {
    QString name;
    QMap<QString, double> numbers;
    QMap<QString, QString> tags;
};

// The saver is the last member because its environment reads the home folder and takes the
// addresses of the files, the coordinator and the clock, which must exist by then. The recorder
// captures this, so a fixture must stay where it was built. Events and progress lines pile up over
// several saves in one test.
struct VideoFixture {
    test::FakeHelper helper;
    QTemporaryDir home;
    FakeFileManager files;
    std::vector<Event> events;
    QStringList progress;
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    ManualClock clock;
    VideoDownload download{VideoDownload::Environment{
        downloadsFolder(), coordinator.get(), &files,
        [this](const QString& name, const QMap<QString, double>& numbers, const QMap<QString, QString>& tags) {
            events.push_back({name, numbers, tags});
        },
        &clock}};

    VideoFixture()
    {
        // Messages and progress lines are compared in English, so the language is set before the
        // first download.
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
        QDir().mkpath(downloadsFolder());
        test::VideoFixture picture;
        // The picture gets a rotation so that the join can be checked for keeping it. The tracks
        // also differ in length, 1.5 s against 1.0 s, which shows where the joined file ends.
        picture.rotationDegrees = 90;
        test::writeMediaFixture(QDir(helper.tracksFolder()).filePath(QStringLiteral("137.mp4")), "mp4", picture,
                                std::nullopt, 1.5);
        test::writeMediaFixture(QDir(helper.tracksFolder()).filePath(QStringLiteral("140.m4a")), "ipod", std::nullopt,
                                test::AudioFixture{}, 1.0);
    }
    QString downloadsFolder() const { return home.filePath(QStringLiteral("Downloads")); }
    // Hidden entries are listed too, so a work folder left behind would show up even with a dot in
    // front. Sorting by name lets tests compare the list as a whole.
    QStringList downloadsEntries() const
    {
        return QDir(downloadsFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString save(const QString& action, const VideoFormat& format,
                 const ChildProcessRunner::StartCallback& onStart = {})
    {
        return download.downloadVideo(QUrl(QStringLiteral("https://video.example.org/") + action), format, {}, onStart,
                                      [this](const QString& line) { progress << line; });
    }
    // Returns the message of a DownloadError, or "(saved …)" with the path, so an unexpected
    // success fails the comparison and says which file it made. Other exceptions are passed on.
    std::string failureOf(const QString& action, const VideoFormat& format,
                          const ChildProcessRunner::StartCallback& onStart = {})
    {
        try {
            return "(saved " + save(action, format, onStart).toStdString() + ")";
        } catch (const DownloadError& error) {
            return error.message().toStdString();
        }
    }
    // Searches from the newest event back and gives the code of the latest failure. When the last
    // download recorded no failure, the code of an earlier one comes back, so read it right after
    // the download it belongs to. Without any failure the string is empty.
    QString lastFailureCode() const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->name == u"link.download.failed")
                return it->tags.value(QStringLiteral("code"));
        }
        return {};
    }
};

const VideoFormat bestAvailable{-1, QStringLiteral("Best available"), Kind::video, std::nullopt};

// The clock comes with the media wiring's collaborators; a download made
// without one names it before the helper starts, instead of timing the run on
// the system clock.
TEST(VideoDownload, ADownloadMadeWithoutItsClockNamesItBeforeTheHelperRuns)
{
    VideoFixture fixture;
    // The clock is the collaborator under test and stays unset, while the folder, the coordinator
    // and the file manager are given. The fault names the clock, and the empty folder shows that
    // nothing was written first.
    VideoDownload::Environment environment;
    environment.downloadsFolder = fixture.downloadsFolder();
    environment.coordinator = fixture.coordinator.get();
    environment.fileManager = &fixture.files;
    const VideoDownload download(environment);
    EXPECT_EQ(test::wiringFaultOf([&] {
                  download.downloadVideo(QUrl(QStringLiteral("https://video.example.org/clip")), bestAvailable, {},
                                         {}, {});
              }),
              "VideoDownload was made without its clock");
    EXPECT_EQ(fixture.downloadsEntries(), QStringList{});
}

TEST(VideoDownload, PictureAndSoundAreJoinedIntoOneFileInDownloads)
{
    VideoFixture fixture;
    const QString saved = fixture.save(QStringLiteral("clip"), bestAvailable);
    EXPECT_EQ(saved, QDir(fixture.downloadsFolder()).filePath(QStringLiteral("Clip [abc].mp4")));
    EXPECT_EQ(fixture.downloadsEntries(), QStringList{QStringLiteral("Clip [abc].mp4")}) << "no work folder remains";
    const test::MediaFacts facts = test::readMediaFacts(saved);
    EXPECT_TRUE(facts.hasVideo && facts.hasAudio);
    // The tolerance of 0.15 s allows for whole frames at the cut, yet a file as long as the 1.5 s
    // picture would still fail.
    EXPECT_NEAR(facts.videoSeconds, 1.0, 0.15) << "as long as the shorter track";
    // The expected rotation is read from the source track with the same reader, not written as 90,
    // so the reader's own way of giving an angle does not matter. It has to be present first,
    // since two missing values would compare equal.
    const auto pictureRotation
        = test::readMediaFacts(QDir(fixture.helper.tracksFolder()).filePath(QStringLiteral("137.mp4"))).rotationDegrees;
    ASSERT_TRUE(pictureRotation);
    EXPECT_EQ(facts.rotationDegrees, pictureRotation) << "the picture's rotation is kept";
    EXPECT_TRUE(fixture.progress.contains(QStringLiteral("Checking what this link offers…")));
    EXPECT_TRUE(fixture.progress.contains(QStringLiteral("Joining the video and the sound…")));
    // The last run is the download itself, after the probe. It asks for the picture and the sound
    // as two files, and the joining is done afterwards.
    EXPECT_TRUE(fixture.helper.runs().last().contains(QStringLiteral("-f 137,140 -o ")));

    ASSERT_EQ(fixture.events.size(), 2u);
    EXPECT_EQ(fixture.events[0].name, QStringLiteral("link.download.started"));
    // The height asked for was -1; the event records the 1080 that was really chosen. Of the link,
    // the tags hold the host alone and not the path.
    EXPECT_EQ(fixture.events[0].numbers.value(QStringLiteral("height")), 1080);
    EXPECT_EQ(fixture.events[0].tags,
              (QMap<QString, QString>{{QStringLiteral("site"), QStringLiteral("video.example.org")},
                                      {QStringLiteral("kind"), QStringLiteral("video")},
                                      {QStringLiteral("join"), QStringLiteral("yes")},
                                      {QStringLiteral("want"), QStringLiteral("video")}}));
    EXPECT_EQ(fixture.events[1].name, QStringLiteral("link.download.finished"));
    EXPECT_EQ(fixture.events[1].numbers.value(QStringLiteral("bytes")), QFileInfo(saved).size());
}

TEST(VideoDownload, TakenNamesAreSkippedAndNothingIsOverwritten)
{
    VideoFixture fixture;
    // The plain name and the one numbered 2 are both taken, so the count goes on to 3. Each of
    // these files holds the seven bytes of "keep me", and the size check at the end proves that
    // neither was replaced.
    for (const char* name : {"Clip [abc].mp4", "Clip [abc] (2).mp4"}) {
        QFile file(QDir(fixture.downloadsFolder()).filePath(QString::fromUtf8(name)));
        file.open(QIODevice::WriteOnly);
        file.write("keep me");
    }
    const QString saved = fixture.save(QStringLiteral("clip"), bestAvailable);
    EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("Clip [abc] (3).mp4"));
    for (const char* name : {"Clip [abc].mp4", "Clip [abc] (2).mp4"})
        EXPECT_EQ(QFileInfo(QDir(fixture.downloadsFolder()).filePath(QString::fromUtf8(name))).size(), 7) << name;
}

TEST(VideoDownload, ASitesIdNeverLeadsOutOfDownloads)
{
    VideoFixture fixture;
    const QString saved = fixture.save(QStringLiteral("traversal"), bestAvailable);
    EXPECT_EQ(QFileInfo(saved).absolutePath(), fixture.downloadsFolder());
    // The id ends up as plain text inside the brackets: its two dots are part of one file name and
    // no longer a step to the parent folder. The parent is listed as well, to show that nothing
    // was written beside Downloads.
    EXPECT_EQ(fixture.downloadsEntries(), QStringList{QStringLiteral("Clip [.. x].mp4")});
    EXPECT_EQ(QDir(fixture.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Downloads")});
}

TEST(VideoDownload, SoundChoicesSaveOneFile)
{
    VideoFixture fixture;
    // Sound choices carry the height 0, as height means nothing for them. They use a single track,
    // so the event says there is no join.
    const QString m4a = fixture.save(QStringLiteral("clip"), {0, QStringLiteral("M4A"), Kind::audioM4A, std::nullopt});
    EXPECT_EQ(QFileInfo(m4a).fileName(), QStringLiteral("Clip [abc].m4a"));
    EXPECT_TRUE(fixture.progress.contains(QStringLiteral("Preparing the sound file…")));
    EXPECT_EQ(fixture.events.front().tags.value(QStringLiteral("kind")), QStringLiteral("audio"));
    EXPECT_EQ(fixture.events.front().tags.value(QStringLiteral("join")), QStringLiteral("no"));
    // The second save has the same title and id but another extension, so its name is free and
    // gets no number.
    const QString wav = fixture.save(QStringLiteral("clip"), {0, QStringLiteral("WAV"), Kind::audioWAV, std::nullopt});
    EXPECT_EQ(QFileInfo(wav).fileName(), QStringLiteral("Clip [abc].wav"));
    EXPECT_EQ(test::readMediaFacts(wav).sampleRate, 48000) << "WAV at the source's rate";
    EXPECT_EQ(fixture.downloadsEntries(), (QStringList{QStringLiteral("Clip [abc].m4a"), QStringLiteral("Clip [abc].wav")}));
}

TEST(VideoDownload, AHeightTheSiteLacksIsNoticedAndTheRealHeightRecorded)
{
    VideoFixture fixture;
    const QString saved = fixture.save(QStringLiteral("clip"), {2160, QStringLiteral("2160p"), Kind::video, std::nullopt});
    EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("Clip [abc].mp4"));
    // The request for 2160 is not refused: the notice names both heights, and the saver goes on
    // with 1080. Both events carry 1080, so the record tells what was saved and not what was
    // wished for.
    EXPECT_TRUE(fixture.progress.contains(QStringLiteral(
        "This site does not have 2160p for this video, so Quillmarsh will save 1080p — the best it really offers.")));
    ASSERT_EQ(fixture.events.size(), 2u);
    EXPECT_EQ(fixture.events[0].numbers.value(QStringLiteral("height")), 1080);
    EXPECT_EQ(fixture.events[1].numbers.value(QStringLiteral("height")), 1080);
}

TEST(VideoDownload, ASoundThatCannotBeConvertedIsSavedAsItCameWithANotice)
{
    VideoFixture fixture;
    QFile sound(QDir(fixture.helper.tracksFolder()).filePath(QStringLiteral("140.m4a")));
    // Truncating replaces the valid track with bytes that no decoder accepts. The helper still
    // delivers the file, so it is the conversion that fails and not the download.
    sound.open(QIODevice::WriteOnly | QIODevice::Truncate);
    sound.write("not media at all");
    sound.close();
    const QString saved = fixture.save(QStringLiteral("clip"), {0, QStringLiteral("WAV"), Kind::audioWAV, std::nullopt});
    EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("Clip [abc].m4a"));
    EXPECT_EQ(fixture.progress.last(),
              QStringLiteral("This sound could not be converted to WAV, so it was saved as “Clip [abc].m4a”."));
    // Keeping the unconverted sound counts as a success: the event is "finished", and the file
    // keeps the extension it came with instead of being called WAV.
    EXPECT_EQ(fixture.events.back().name, QStringLiteral("link.download.finished"));
    EXPECT_EQ(fixture.downloadsEntries(), QStringList{QStringLiteral("Clip [abc].m4a")});
}

TEST(VideoDownload, FailuresRecordTheirCodeAndLeaveNoWorkFolder)
{
    VideoFixture fixture;
    EXPECT_EQ(fixture.failureOf(QStringLiteral("partonly"), bestAvailable),
              "Download finished but the saved file wasn't found.");
    EXPECT_EQ(fixture.lastFailureCode(), QStringLiteral("noFile"));
    EXPECT_EQ(fixture.failureOf(QStringLiteral("halfonly"), bestAvailable), "Only part of this video arrived. Try the link again.");
    EXPECT_EQ(fixture.lastFailureCode(), QStringLiteral("halfDownload"));
    // The same sentence covers a crash in the probe and one in the download; the recorded code
    // tells them apart, "probe" here and "helperCrashed" for the later one.
    EXPECT_EQ(fixture.failureOf(QStringLiteral("crash"), bestAvailable),
              "The download helper stopped unexpectedly. Try the link again.")
        << "the probe dies here";
    EXPECT_EQ(fixture.lastFailureCode(), QStringLiteral("probe"));
    EXPECT_EQ(fixture.failureOf(QStringLiteral("crashlater"), bestAvailable),
              "The download helper stopped unexpectedly. Try the link again.");
    EXPECT_EQ(fixture.lastFailureCode(), QStringLiteral("helperCrashed"));
    // The holder stops the second child it is given, the download's.
    int started = 0;
    const size_t eventsBefore = fixture.events.size();
    EXPECT_EQ(fixture.failureOf(QStringLiteral("sleeplater"), bestAvailable,
                                [&started](const std::shared_ptr<ChildProcessHandle>& child) {
                                    // The first child is the probe and has to finish, or there
                                    // would be no download to stop. Ending the second through its
                                    // handle reads as a cancel, not as a crash.
                                    if (++started == 2)
                                        child->terminate();
                                }),
              "Cancelled");
    // The code is not looked at here, because a stop records no failure and the lookup would
    // return the one from the crash before it.
    EXPECT_EQ(fixture.events.size(), eventsBefore + 1) << "only the start is recorded for a stop";
    EXPECT_EQ(fixture.failureOf(QStringLiteral("single"), {0, QStringLiteral("M4A"), Kind::audioM4A, std::nullopt}),
              "This link has nothing Quillmarsh can save. Try a different link.");
    EXPECT_EQ(fixture.lastFailureCode(), QStringLiteral("noStream"));
    // This one check covers all the failures above, since they share one Downloads folder and
    // hidden entries are counted too.
    EXPECT_TRUE(fixture.downloadsEntries().isEmpty());
    // The number of runs is taken before the call, so an unchanged count proves the link was
    // turned down before the helper was started, even for a probe.
    const qsizetype runs = fixture.helper.runs().size();
    EXPECT_THROW(fixture.download.downloadVideo(QUrl(QStringLiteral("file:///srv/clip")), bestAvailable, {}, {}, {}),
                 DownloadError);
    EXPECT_EQ(fixture.helper.runs().size(), runs) << "a link of another scheme runs nothing";
}

TEST(VideoDownload, AJoinThatFailsSavesBothTracksAndShowsThePicture)
{
    VideoFixture fixture;
    // A sound track the joiner cannot read.
    QFile sound(QDir(fixture.helper.tracksFolder()).filePath(QStringLiteral("140.m4a")));
    sound.open(QIODevice::WriteOnly | QIODevice::Truncate);
    sound.write("not media at all");
    sound.close();
    // Both tracks arrived, so they are kept although the join failed, marked "(sound)" and
    // "(video)" to tell them apart. The call still ends in an error, so the message is what tells
    // the user where the files are.
    EXPECT_EQ(fixture.failureOf(QStringLiteral("clip"), bestAvailable),
              "The video and the sound downloaded, but this computer could not join them. Both were saved to your "
              "Downloads folder.");
    EXPECT_EQ(fixture.lastFailureCode(), QStringLiteral("join"));
    EXPECT_EQ(fixture.downloadsEntries(),
              (QStringList{QStringLiteral("Clip [abc] (sound).m4a"), QStringLiteral("Clip [abc] (video).mp4")}));
    // One reveal is made for the two files, and it points at the picture.
    EXPECT_EQ(fixture.files.calls(),
              QStringList{QStringLiteral("reveal ") +
                          QDir(fixture.downloadsFolder()).filePath(QStringLiteral("Clip [abc] (video).mp4"))});
}

} // namespace
} // namespace qm::MediaDownloader
