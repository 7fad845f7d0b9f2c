// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/HelperAudioExtraction.h"

#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "library/UsageTelemetry.h"
#include "models/ArtifactIntegrity.h"
#include "platform/UserDefaults.h"
#include "services/ChildProcessHandle.h"
#include "services/DownloadError.h"
#include "services/HelperLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

namespace qm::MediaDownloader {
namespace {

// A stand-in for the helper that acts by the last path segment of the link.
const QByteArray fakeHelper = R"PY(#!/usr/bin/python3
import json, os, signal, sys, time, wave
args = sys.argv[1:]
link = args[-1]
template = args[args.index("-o") + 1]
action = link.rsplit("/", 1)[-1]
signal.signal(signal.SIGTERM, lambda *_: sys.exit(15))
if action == "ok":
    with open(template.replace("%(ext)s", "info.json"), "w") as info:
        json.dump({"title": "A talk", "extractor": "fake"}, info)
    with wave.open(template.replace("%(ext)s", "wav"), "wb") as audio:
        audio.setnchannels(1); audio.setsampwidth(2); audio.setframerate(16000)
        audio.writeframes(b"\x10\x00\xf0\xff" * 8000)
    print("[download] 100% of 32.00KiB", flush=True)
    sys.exit(0)
if action == "partonly":
    open(template.replace("%(ext)s", "info.json"), "w").write("{}")
    open(template.replace("%(ext)s", "m4a.part"), "w").write("x")
    sys.exit(0)
if action == "forbidden":
    sys.stderr.write("ERROR: HTTP Error 403: Forbidden\n"); sys.exit(1)
if action == "ratelimited":
    sys.stderr.write("ERROR: HTTP Error 429: Too Many Requests\n"); sys.exit(1)
if action == "bignumber":
    sys.stderr.write("ERROR: fragment 14035 failed\n"); sys.exit(1)
if action == "crash":
    os.kill(os.getpid(), signal.SIGKILL)
if action == "wait":
    time.sleep(30)
sys.exit(2)
)PY";

// Puts the Python script at the helper's place in the data folder and pins it, so that an
// extraction runs a real child process whose behaviour the link selects. The pin, the language
// setting and the failure box are shared by the whole process, which is why they are set afresh
// for each test.
struct ExtractionFixture {
    // Declared before `extraction`, which is built from it; members are initialised in the order
    // of declaration.
    MediaInputPreparer preparer;
    HelperAudioExtraction extraction{preparer};
    QString helperPath;

    ExtractionFixture()
    {
        // The tests compare whole English sentences, so the language cannot be left to the
        // machine.
        UserDefaults::standard().setValue(QStringLiteral("ui.language"), QJsonValue(QStringLiteral("en")));
        helperPath = QDir(appDataFolder(QStringLiteral("bin/yt-dlp"))).filePath(QStringLiteral("bin/yt-dlp"));
        QDir().mkpath(QFileInfo(helperPath).path());
        QFile file(helperPath);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(fakeHelper);
        // Closing writes out buffered bytes, which the digest below needs, as it is read from
        // disk. Linux also refuses to execute a file that is still open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        helperPin() = {fakeHelper.size(), ArtifactIntegrity::sha256OfFile(helperPath)};
        // A code left by an earlier test would otherwise be taken for this one's.
        UsageTelemetry::FailureBox::shared().clear();
    }
    // Runs leave their info and partial files for the start-up sweep; other tests expect an empty folder.
    ~ExtractionFixture()
    {
        helperPin() = {};
        QDir folder(appTemporaryFolder());
        // Only plain files with the prefix of the extraction's own output are removed; whatever
        // else is in the folder stays.
        for (const QString& name : folder.entryList({QStringLiteral("ostrel-*")}, QDir::Files))
            folder.remove(name);
    }

    // The DownloadError message of extracting `action`, with the code it recorded.
    std::pair<QString, std::optional<QString>> failureOf(const QString& action,
                                                         const AwaitedChildProcess::StartCallback& onStart = {})
    {
        // Only a DownloadError becomes a message and code. An exception of an unrelated type
        // passes through to the test.
        try {
            extraction.extractAudio(QUrl(QStringLiteral("https://video.example.org/") + action), {}, onStart, {});
            // A text that no expected sentence equals, so an unexpected success fails the
            // comparison.
            return {QStringLiteral("(no failure)"), UsageTelemetry::FailureBox::shared().take()};
        } catch (const DownloadError& error) {
            return {error.message(), UsageTelemetry::FailureBox::shared().take()};
        }
    }
};

TEST(HelperAudioExtraction, ArgumentsEndWithTheEndOfOptionsMarkerAndTheLink)
{
    // yt-dlp takes whatever follows "--" as a link, not an option. The script above also relies on
    // this order: it reads the link from the last argument and the template from the one after
    // "-o".
    const QStringList arguments
        = HelperAudioExtraction::ytDlpArguments(QStringLiteral("/t/ostrel-X.%(ext)s"), QUrl(QStringLiteral("https://a.b/-x")));
    EXPECT_EQ(arguments, (QStringList{QStringLiteral("-f"), QStringLiteral("bestaudio[ext=m4a]/bestaudio[acodec^=mp4a]/bestaudio"),
                                      QStringLiteral("--no-playlist"), QStringLiteral("--no-warnings"),
                                      QStringLiteral("--progress"), QStringLiteral("--write-info-json"),
                                      QStringLiteral("-o"), QStringLiteral("/t/ostrel-X.%(ext)s"), QStringLiteral("--"),
                                      QStringLiteral("https://a.b/-x")}));
}

TEST(HelperAudioExtraction, AHelperWithoutAMatchingPinIsNeverRun)
{
    ExtractionFixture fixture;
    // Were the helper run for "ok", the extraction would succeed.
    for (const HelperPin& pin : {HelperPin{}, HelperPin{fakeHelper.size(), QString(64, u'0')}}) {
        // The second pin has the right size and a digest that does not match, which shows that
        // size alone does not admit a file.
        helperPin() = pin;
        EXPECT_FALSE(ytDlpPath());
        const auto [message, code] = fixture.failureOf(QStringLiteral("ok"));
        EXPECT_EQ(message, QStringLiteral("The download helper is not available in this version of Quillmarsh."));
        EXPECT_EQ(code, QStringLiteral("ytdlp.missing"));
    }
    // With the right pin back, the same file is found, so the refusals above were due to the pin
    // and not to the path.
    helperPin() = {fakeHelper.size(), ArtifactIntegrity::sha256OfFile(fixture.helperPath)};
    EXPECT_EQ(ytDlpPath(), fixture.helperPath);
    // Content and pin still agree here; only the permission to execute is gone.
    QFile(fixture.helperPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(ytDlpPath()) << "a file that is not executable is no helper";
}

TEST(HelperAudioExtraction, ASuccessfulRunReturnsThePreparedAudioWithItsMetadata)
{
    ExtractionFixture fixture;
    // Output lines reach the callback later, on the main thread, so the list outlives the test.
    const auto progress = std::make_shared<QStringList>();
    // For "ok" the script writes an info file and half a second of 16 kHz mono sound: 8000 repeats
    // of two 16-bit samples would be 16000 frames, so the file in fact lasts one second.
    const DownloadResult result = fixture.extraction.extractAudio(
        QUrl(QStringLiteral("https://video.example.org/ok")), {}, {},
        [progress](const QString& line) { *progress << line; });
    EXPECT_TRUE(QFileInfo(result.audioFile).fileName().startsWith(QStringLiteral("ostrel-")));
    EXPECT_TRUE(result.audioFile.endsWith(QStringLiteral(".wav"))) << "a WAV is used in place";
    EXPECT_TRUE(QFile::exists(result.audioFile));
    // An assertion that ends the test, because the next line reads through the optional.
    ASSERT_TRUE(result.metadata);
    EXPECT_EQ(result.metadata->title, QStringLiteral("A talk"));
    // The script prints nothing but its percentage line, so this one comes from the application's
    // side and is already there when extractAudio() returns.
    EXPECT_TRUE(progress->contains(QStringLiteral("Preparing the audio locally…")));
    QFile::remove(result.audioFile);
}

TEST(HelperAudioExtraction, FailuresGiveTheirCodeAndSentence)
{
    ExtractionFixture fixture;
    struct Case {
        const char* action;
        const char* message;
        const char* code;
    };
    // "bignumber" fails with the number 14035, which contains 403, yet must not count as
    // forbidden. "partonly" exits with status 0, so a good status without a finished audio file is
    // still a failure. "crash" dies from a signal instead of exiting. Two cases share a sentence
    // and differ only in their code, so both are compared.
    for (const Case& c : {
             Case{"forbidden", "This site has changed its download format. Update Quillmarsh and try the link again.",
                  "ytdlp.forbidden"},
             Case{"ratelimited", "This site did not let Quillmarsh download the video. Try another quality, or a different link.",
                  "ytdlp.rateLimited"},
             Case{"bignumber", "This site did not let Quillmarsh download the video. Try another quality, or a different link.",
                  "ytdlp.failed"},
             Case{"crash", "The download helper stopped unexpectedly. Try the link again.", "ytdlp.crashed"},
             Case{"partonly", "yt-dlp completed but no audio file was produced.", "ytdlp.noAudio"},
         }) {
        const auto [message, code] = fixture.failureOf(QString::fromUtf8(c.action));
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.action;
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.action;
    }
}

TEST(HelperAudioExtraction, AStopThroughTheHeldChildIsCancelled)
{
    ExtractionFixture fixture;
    std::thread stopper;
    // extractAudio() blocks this thread until the child ends, so the stop has to come from another
    // one. The start callback is where the test gets hold of the child.
    const auto [message, code] = fixture.failureOf(QStringLiteral("wait"), [&](const std::shared_ptr<ChildProcessHandle>& child) {
        stopper = std::thread([child] {
            // Gives the script time to install its SIGTERM handler and reach its sleep of 30
            // seconds.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            child->terminate();
        });
    });
    // A std::thread that is still joinable when destroyed ends the whole process, so it is joined
    // before the checks.
    stopper.join();
    EXPECT_EQ(message, QStringLiteral("Cancelled"));
    EXPECT_EQ(code, QStringLiteral("cancelled"));
}

TEST(HelperAudioExtraction, AStoppedTaskGivesTheCancellationErrorAndRecordsNothing)
{
    ExtractionFixture fixture;
    // Here the stop comes through the caller's token and not through the child. The result is a
    // different exception type, and no failure code is left behind, unlike the stop in the test
    // above.
    std::stop_source stop;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop.request_stop();
    });
    EXPECT_THROW(fixture.extraction.extractAudio(QUrl(QStringLiteral("https://video.example.org/wait")),
                                                 stop.get_token(), {}, {}),
                 CancellationError);
    stopper.join();
    EXPECT_FALSE(UsageTelemetry::FailureBox::shared().take());
}

TEST(HelperAudioExtraction, AMissingHelperIsInstalledThroughTheHookAndItsFailuresAreKeptApart)
{
    ExtractionFixture fixture;
    // Without a pin the script on disk is not accepted as the helper, so the extraction turns to
    // the installer hook.
    helperPin() = {};
    // The hook is shared by the whole process, so the original is kept and put back at the end.
    const HelperInstaller original = helperInstaller();
    helperInstaller() = [](const auto&, std::stop_token) -> QString { throw CancellationError(); };
    EXPECT_THROW(fixture.extraction.extractAudio(QUrl(QStringLiteral("https://v.example.org/ok")), {}, {}, {}),
                 CancellationError);
    // A cancellation during installation does leave a code, whereas one during a helper run, as
    // tested above, leaves none.
    EXPECT_EQ(UsageTelemetry::FailureBox::shared().take(), QStringLiteral("cancelled"));

    // The installation's own cancel button reports "Cancelled", which callers treat as a stop.
    helperInstaller() = [](const auto&, std::stop_token) -> QString { throw DownloadError::cancelled(); };
    const auto [message, code] = fixture.failureOf(QStringLiteral("ok"));
    EXPECT_EQ(message, QStringLiteral("Cancelled"));
    // The sentence says cancelled, but the code still records that there was no helper.
    EXPECT_EQ(code, QStringLiteral("ytdlp.missing"));

    // An installation that succeeds is still run only once its file verifies.
    const QString path = fixture.helperPath;
    // Stands for an installation by pinning the file that is already there. The path is captured
    // by value because the hook is stored beyond this statement.
    helperInstaller() = [path](const auto&, std::stop_token) {
        helperPin() = {fakeHelper.size(), ArtifactIntegrity::sha256OfFile(path)};
        return path;
    };
    // This code arises from the script's own error text, so it proves that the helper was run
    // after the installation.
    EXPECT_EQ(fixture.failureOf(QStringLiteral("forbidden")).second, QStringLiteral("ytdlp.forbidden"));
    helperInstaller() = original;
}

} // namespace
} // namespace qm::MediaDownloader
