// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/HelperAudioExtraction.h"

#include "services/FakeHelper.h"

#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "library/UsageTelemetry.h"
#include "models/ArtifactIntegrity.h"
#include "platform/UserDefaults.h"
#include "platform/process/ChildProcessHandle.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/HelperLinkArgument.h"
#include "services/media/helper/HelperLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <system_error>
#include <thread>

namespace qm::MediaDownloader {
namespace {

// Extracts audio through a script that stands in for the download helper, and checks the result,
// the error sentence, the recorded code and the folders left behind. The last part of a link's
// address, such as "ok" or "crash", selects how the script behaves. The helper is run only if its
// file matches the pin, which is shared state outside the fixture, as is the installer hook, so
// tests that change them affect what later calls find.
const QByteArray& fakeHelper = test::FakeHelper::script();

// The order of the members matters: the preparer uses the coordinator, and the extraction uses the
// preparer and the box in which it leaves its failure codes.
struct ExtractionFixture {
    test::FakeHelper helper;
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    MediaInputPreparer preparer{*coordinator};
    UsageTelemetry::FailureBox failures;
    HelperAudioExtraction extraction{preparer, failures};
    QString helperPath = helper.path();

    ExtractionFixture()
    {
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
    }
    // A successful run leaves its audio in its folder; other tests expect an empty temporary folder.
    ~ExtractionFixture()
    {
        for (const QString& path : runFolders())
            QDir(path).removeRecursively();
    }
    static QStringList runFolders()
    {
        QDir folder(appTemporaryFolder());
        QStringList paths;
        // Files are listed as well as folders, so a stray file beside the run folders also counts
        // as something left behind.
        for (const QString& name : folder.entryList({QStringLiteral("ostrel-*")}, QDir::Dirs | QDir::Files))
            paths << folder.filePath(name);
        return paths;
    }

    // The DownloadError message of extracting `action`, with the code it recorded.
    std::pair<QString, std::optional<QString>> failureOf(const QString& action,
                                                         const ChildProcessRunner::StartCallback& onStart = {})
    {
        try {
            extraction.extractAudio(QUrl(QStringLiteral("https://video.example.org/") + action), {}, onStart, {});
            return {QStringLiteral("(no failure)"), failures.take()};
        } catch (const DownloadError& error) {
            // The code is collected after the extraction has thrown, since it is recorded in the
            // shared box and does not travel with the error.
            return {error.message(), failures.take()};
        }
    }
};

TEST(HelperAudioExtraction, ArgumentsEndWithTheEndOfOptionsMarkerAndTheLink)
{
    const QStringList arguments
        = HelperAudioExtraction::ytDlpArguments(QStringLiteral("/t/ostrel-X.%(ext)s"), QUrl(QStringLiteral("https://a.b/-x")));
    // yt-dlp tries the formats between the slashes from left to right: m4a audio, other audio with
    // an mp4a codec, any audio, and last a format that may carry a picture too. It fills in
    // %(ext)s itself, so the extension is not known before the run.
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("-f"), QStringLiteral("bestaudio[ext=m4a]/bestaudio[acodec^=mp4a]/bestaudio/best"),
                                      QStringLiteral("--no-playlist"), QStringLiteral("--no-warnings"),
                                      QStringLiteral("--progress"), QStringLiteral("--write-info-json"),
                                      QStringLiteral("-o"), QStringLiteral("/t/ostrel-X.%(ext)s"), QStringLiteral("--"),
                                      QStringLiteral("https://a.b/-x")}));
}

TEST(HelperAudioExtraction, OnlyAWebLinkIsEverPassedToTheHelper)
{
    // After "--" nothing reads as an option; a link that is not a web link,
    // or whose text begins with "-", is refused before any run all the same.
    for (const char* link : {"-o/tmp/elsewhere", "--exec=touch /tmp/x", "file:///etc/passwd", "ftp://a.b/c", ""}) {
        EXPECT_THROW(HelperAudioExtraction::ytDlpArguments(QStringLiteral("/t/x.%(ext)s"), QUrl(QString::fromUtf8(link))),
                     DownloadError)
            << link;
    }
    // A hyphen inside the address is fine, as the text begins with "http". Plain http and a port
    // are accepted too.
    EXPECT_EQ(helperLinkArgument(QUrl(QStringLiteral("http://127.0.0.1:8080/-x"))),
              QStringLiteral("http://127.0.0.1:8080/-x"));
}

TEST(HelperAudioExtraction, AHelperWithoutAMatchingPinIsNeverRun)
{
    ExtractionFixture fixture;
    // Were the helper run for "ok", the extraction would succeed.
    for (const HelperPin& pin : {HelperPin{}, HelperPin{fakeHelper.size(), QString(64, u'0')}}) {
        helperPin() = pin;
        // The lookup itself finds no helper, so the extraction below fails before it can start
        // one.
        EXPECT_FALSE(ytDlpPath());
        const auto [message, code] = fixture.failureOf(QStringLiteral("ok"));
        EXPECT_EQ(message, QStringLiteral("The download helper is not available in this version of Quillmarsh."));
        EXPECT_EQ(code, QStringLiteral("ytdlp.missing"));
    }
    test::pinAsInstalled(fixture.helperPath);
    EXPECT_EQ(ytDlpPath(), fixture.helperPath);
    // Content and pin still match; only the right to execute is taken away.
    QFile(fixture.helperPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(ytDlpPath()) << "a file that is not executable is no helper";
}

TEST(HelperAudioExtraction, ASuccessfulRunReturnsThePreparedAudioWithItsMetadata)
{
    ExtractionFixture fixture;
    // Output lines reach the callback later, on the main thread, so the list outlives the test.
    const auto progress = std::make_shared<QStringList>();
    const DownloadResult result = fixture.extraction.extractAudio(
        QUrl(QStringLiteral("https://video.example.org/ok")), {}, {},
        [progress](const QString& line) { *progress << line; });
    EXPECT_TRUE(QFileInfo(result.audioFile).fileName().startsWith(QStringLiteral("ostrel-")));
    EXPECT_TRUE(result.audioFile.endsWith(QStringLiteral(".wav"))) << "a WAV is used in place";
    EXPECT_TRUE(QFile::exists(result.audioFile));
    ASSERT_TRUE(result.metadata);
    EXPECT_EQ(result.metadata->title, QStringLiteral("A talk"));
    // This line comes from the extraction itself and is there when the call returns, while lines
    // of the helper may arrive later. So the test looks for the one line and does not compare the
    // whole list.
    EXPECT_TRUE(progress->contains(QStringLiteral("Preparing the audio locally…")));
    // The run's own private folder keeps the audio alone: its info file is gone.
    const QFileInfo folder(QFileInfo(result.audioFile).absolutePath());
    EXPECT_EQ(fixture.runFolders(), QStringList{folder.absoluteFilePath()});
    EXPECT_EQ(folder.absolutePath(), appTemporaryFolder());
    // Qt keeps the rights of the group in the digit 0x0070 and those of others in 0x0007, so the
    // mask 0x0077 must find nothing set.
    EXPECT_EQ(folder.permissions().toInt() & 0x0077, 0) << "the run folder is 0700";
    // Hidden entries are listed too, so that a leftover whose name begins with a dot would be
    // noticed.
    EXPECT_EQ(QDir(folder.absoluteFilePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(result.audioFile).fileName()});
}

TEST(HelperAudioExtraction, FailuresGiveTheirCodeAndSentence)
{
    ExtractionFixture fixture;
    struct Case {
        const char* action;
        const char* message;
        const char* code;
    };
    // Sentence and code are checked separately because they do not map one to one: "ratelimited"
    // and "bignumber" show the same sentence but record different codes. "partonly" is a run that
    // completes without leaving a finished audio file.
    for (const Case& c : {
             Case{"forbidden", "This site has changed its download format. Update Quillmarsh and try the link again.",
                  "ytdlp.forbidden"},
             Case{"ratelimited", "This site did not let Quillmarsh download the video. Try another quality, or a different link.",
                  "ytdlp.rateLimited"},
             Case{"bignumber", "This site did not let Quillmarsh download the video. Try another quality, or a different link.",
                  "ytdlp.failed"},
             // The choice already fell back to formats with picture and sound:
             // the page has no sound, which no update of Quillmarsh brings.
             Case{"formatgone", "What this link offers has no sound track that Quillmarsh can download, so there is "
                                "nothing to transcribe. Try a different link.", "ytdlp.formatGone"},
             Case{"crash", "The download helper stopped unexpectedly. Try the link again.", "ytdlp.crashed"},
             Case{"partonly", "yt-dlp completed but no audio file was produced.", "ytdlp.noAudio"},
         }) {
        const auto [message, code] = fixture.failureOf(QString::fromUtf8(c.action));
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.action;
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.action;
        // Checked within the loop, as all the cases share one fixture and a leftover would
        // otherwise not be tied to its case.
        EXPECT_TRUE(fixture.runFolders().isEmpty()) << c.action << ": a failed run leaves nothing";
    }
}

TEST(HelperAudioExtraction, AHelperThatFillsTheDiskFailsWithTheSystemsOutOfSpaceError)
{
    ExtractionFixture fixture;
    // Written out and not done through failureOf, which catches DownloadError: a full disk arrives
    // as std::system_error.
    try {
        fixture.extraction.extractAudio(QUrl(QStringLiteral("https://video.example.org/diskfull")), {}, {}, {});
        ADD_FAILURE() << "the run succeeded";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_space_on_device);
    }
    // The code is recorded although the error is not a DownloadError.
    EXPECT_EQ(fixture.failures.take(), QStringLiteral("disk.full"));
    EXPECT_TRUE(fixture.runFolders().isEmpty());
}

TEST(HelperAudioExtraction, AStopThroughTheHeldChildIsCancelled)
{
    ExtractionFixture fixture;
    std::thread stopper;
    // The helper sleeps until it is stopped: the stop comes while it runs.
    const auto [message, code] = fixture.failureOf(QStringLiteral("sleep"), [&](const std::shared_ptr<ChildProcessHandle>& child) {
        // Stopped from another thread, so the callback can return at once. The lambda holds its
        // own share of the handle, which keeps it valid until the thread is done.
        stopper = std::thread([child] { child->terminate(); });
    });
    // Joinable means the callback ran. Joining a thread that was never started would throw, so
    // this check has to come first.
    ASSERT_TRUE(stopper.joinable()) << "the helper never started";
    stopper.join();
    EXPECT_EQ(message, QStringLiteral("Cancelled"));
    // Stopping the child directly gives a DownloadError and a code. Stopping through the token, as
    // in the next test, gives a CancellationError and no code.
    EXPECT_EQ(code, QStringLiteral("cancelled"));
}

TEST(HelperAudioExtraction, AStoppedTaskGivesTheCancellationErrorAndRecordsNothing)
{
    ExtractionFixture fixture;
    // Declared before the thread that uses it by reference, and the thread is joined before the
    // test ends.
    std::stop_source stop;
    // The helper sleeps until it is stopped: the task stops once it runs.
    std::thread stopper;
    const auto stopTheTask = [&](const std::shared_ptr<ChildProcessHandle>&) {
        stopper = std::thread([&] { stop.request_stop(); });
    };
    EXPECT_THROW(fixture.extraction.extractAudio(QUrl(QStringLiteral("https://video.example.org/sleep")),
                                                 stop.get_token(), stopTheTask, {}),
                 CancellationError);
    ASSERT_TRUE(stopper.joinable()) << "the helper never started";
    stopper.join();
    EXPECT_FALSE(fixture.failures.take());
}

TEST(HelperAudioExtraction, AMissingHelperIsInstalledThroughTheHookAndItsFailuresAreKeptApart)
{
    ExtractionFixture fixture;
    // Without a pin the script on disk is not accepted, so the extraction has to call the
    // installer.
    helperPin() = {};
    // The hook is shared by the whole process, so it is put back at the end of the test.
    const HelperInstaller original = helperInstaller();
    // The return type is written out because the body only throws, and it would otherwise be
    // deduced as void.
    helperInstaller() = [](const auto&, std::stop_token) -> QString { throw CancellationError(); };
    EXPECT_THROW(fixture.extraction.extractAudio(QUrl(QStringLiteral("https://v.example.org/ok")), {}, {}, {}),
                 CancellationError);
    EXPECT_EQ(fixture.failures.take(), QStringLiteral("cancelled"));

    // The installation's own cancel button reports "Cancelled", which callers treat as a stop.
    helperInstaller() = [](const auto&, std::stop_token) -> QString { throw DownloadError::cancelled(); };
    const auto [message, code] = fixture.failureOf(QStringLiteral("ok"));
    EXPECT_EQ(message, QStringLiteral("Cancelled"));
    // The sentence is the same as for a stop, but the code tells the two apart: a
    // CancellationError from the installer records "cancelled", a cancelled DownloadError records
    // "ytdlp.missing".
    EXPECT_EQ(code, QStringLiteral("ytdlp.missing"));

    // An installation that succeeds is still run only once its file verifies,
    // and its status lines arrive without their "helper:" tag.
    const QString path = fixture.helperPath;
    helperInstaller() = [path](const auto& status, std::stop_token) {
        status(QStringLiteral("helper:Preparing URL import (one time, ~3 MB) 0%"));
        // The pin must be set before the path is returned, because the file is checked against it
        // before it is run.
        test::pinAsInstalled(path);
        status(QStringLiteral("helper:URL import is ready"));
        return path;
    };
    // This code comes from the helper's own run, so it shows that the freshly installed helper was
    // really started.
    EXPECT_EQ(fixture.failureOf(QStringLiteral("forbidden")).second, QStringLiteral("ytdlp.forbidden"));
    // The run above left the helper installed. Removing this record makes the next extraction
    // install it again, which is what produces the status lines to be checked.
    QFile::remove(QFileInfo(path).path() + QStringLiteral("/yt-dlp-install.json"));
    QStringList lines;
    EXPECT_THROW(fixture.extraction.extractAudio(QUrl(QStringLiteral("https://v.example.org/forbidden")), {}, {},
                                                 [&lines](const QString& line) { lines << line; }),
                 DownloadError);
    // Only the first two lines are compared, as the run after the installation may add lines of
    // its own.
    EXPECT_EQ(lines.mid(0, 2), (QStringList{QStringLiteral("Preparing URL import (one time, ~3 MB) 0%"),
                                            QStringLiteral("URL import is ready")}));
    helperInstaller() = original;
}

} // namespace
} // namespace qm::MediaDownloader
