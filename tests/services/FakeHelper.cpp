// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeHelper.h"

#include "core/AppFolders.h"
#include "models/ArtifactIntegrity.h"
#include "services/media/helper/HelperInstallRecord.h"
#include "services/media/helper/HelperLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm::test {

// Installs a Python script in place of the media helper, so that downloader tests run a real
// process without the network. The constructor writes the script, pins it through the function
// here, and passes the log and track paths through the environment, which the started process
// inherits. In the script, the last path segment of the link picks the behaviour, such as a crash,
// a hang or endless output, and the options pick the mode. Each run that gets past its argument
// parsing appends to two logs, which runs() and proxies() read back. The pin and the environment
// are global to the process, so the destructor resets them.
void pinAsInstalled(const QString& launcher)
{
    QFile file(launcher);
    file.open(QIODevice::ReadOnly);
    // The size, the checksum and the install record all have to describe the same bytes, so this
    // must run after the launcher is completely written.
    const QByteArray bytes = file.readAll();
    MediaDownloader::helperPin() = {bytes.size(), ArtifactIntegrity::sha256OfFile(launcher)};
    const QString folder = QFileInfo(launcher).path();
    // The record goes into the launcher's own folder and is built from the pin set just above, so
    // the pin has to come first.
    MediaDownloader::HelperInstallRecord::capture(folder, MediaDownloader::HelperInstallRecord::newEnvironmentName(),
                                                  bytes, MediaDownloader::helperPin())
        .write(folder);
}

namespace {

// What every run does first: it logs its arguments and proxy, answers
// "--version", and acts out the actions that act alike in every mode.
const char scriptStart[] = R"PY(#!/usr/bin/python3
import glob, json, os, shutil, signal, sys, time, wave
args = sys.argv[1:]
# The application's network guard comes first; its proxy is logged apart.
proxy = "none"
if args[:1] == ["--proxy"]:
    proxy, args = args[1], args[2:]
link = args[-1]
action = link.split("?")[0].rstrip("/").rsplit("/", 1)[-1]
log = os.environ.get("QM_FAKE_HELPER_LOG")
if log:
    with open(log, "a") as out:
        out.write(" ".join(args) + "\n")
    with open(log + ".proxies", "a") as out:
        out.write(proxy + "\n")
# A stop request ends the helper with status 15, as the real one does.
signal.signal(signal.SIGTERM, lambda *_: sys.exit(15))
if args == ["--version"]:
    version = os.environ.get("QM_FAKE_HELPER_VERSION", "2026.08.19")
    if version == "hang":
        time.sleep(60)
    print(version)
    sys.exit(0)
if action == "crash":
    os.kill(os.getpid(), signal.SIGKILL)
if action == "trapterm":
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    time.sleep(60)
if action == "sleep":
    time.sleep(60)
failures = {"longfail": "e\u0301" * 250,
            "forbidden": "ERROR: HTTP Error 403: Forbidden\n",
            "ratelimited": "ERROR: HTTP Error 429: Too Many Requests\n",
            "bignumber": "ERROR: fragment 14035 failed\n",
            "diskfull": "ERROR: unable to write data: [Errno 28] No space left on device\n",
            "formatgone": "ERROR: [generic] clip: Requested format is not available. Use --list-formats for a list of available formats\n",
            "fail": "ERROR: Unable to download webpage: connection refused\n"}
if action in failures:
    sys.stderr.write(failures[action])
    sys.exit(1)

)PY";

// The stream addresses ("-g") and the info JSON ("-J").
const char scriptInfoModes[] = R"PY(def formats():
    if action == "single":
        return [{"format_id": "18", "vcodec": "avc1.42001E", "acodec": "mp4a.40.2", "ext": "mp4",
                 "protocol": "https", "height": 360, "tbr": 500, "filesize": 1000}]
    return [{"format_id": "137", "vcodec": "avc1.640028", "acodec": "none", "ext": "mp4",
             "protocol": "https", "height": 1080, "tbr": 4000, "filesize": 4000},
            {"format_id": "140", "vcodec": "none", "acodec": "mp4a.40.2", "ext": "m4a",
             "protocol": "https", "abr": 128, "filesize": 128}]

if "-g" in args:
    if action == "flood":
        block = b"https://cdn.example.org/media/flood.mp3\n" * 30000
        while True:
            sys.stdout.buffer.write(block)
    if action == "twoaddresses":
        print("https://cdn.example.org/media/ep%2012.m4a?sig=abc/def\nhttps://cdn.example.org/other.mp3")
    elif action == "slash":
        print("https://cdn.example.org/media/show/")
    else:
        print("https://cdn.example.org/media/" + action + ".mp3")
    sys.exit(0)
if "-J" in args:
    if action == "badjson":
        print("not json")
        sys.exit(0)
    if action == "flood":
        block = b" " * 1048576
        while True:
            sys.stdout.buffer.write(block)
    ident = "../x" if action == "traversal" else "abc"
    print(json.dumps({"title": "Clip", "id": ident, "duration": 1.0, "formats": formats()}))
    sys.exit(0)
)PY";

// The collection listing ("--flat-playlist") and the downloads
// ("--write-info-json", "-f" with "-o").
const char scriptDownloadModes[] = R"PY(if "--flat-playlist" in args:
    if action == "flood":
        line = b"id\tTitle\thttps://video.example.org/id\n" * 30000
        while True:
            sys.stdout.buffer.write(line)
    if action in ("list", "listfail"):
        sys.stderr.write("[youtube:tab] Downloading page\nWARNING: slow\nMy Channel\n")
        print("a1\tFirst\thttps://video.example.org/a1")
        print("a2\tSecond\thttps://video.example.org/a2")
        print("bad line")
        sys.stdout.flush()
        sys.exit(1 if action == "listfail" else 0)
    sys.exit(0)
if "--write-info-json" in args:
    template = args[args.index("-o") + 1]
    if action == "partonly":
        open(template.replace("%(ext)s", "info.json"), "w").write("{}")
        open(template.replace("%(ext)s", "m4a.part"), "w").write("x")
        sys.exit(0)
    with open(template.replace("%(ext)s", "info.json"), "w") as info:
        json.dump({"title": "A talk", "extractor": "fake"}, info)
    with wave.open(template.replace("%(ext)s", "wav"), "wb") as audio:
        audio.setnchannels(1); audio.setsampwidth(2); audio.setframerate(16000)
        audio.writeframes(b"\x10\x00\xf0\xff" * 8000)
    print("[download] 100% of 32.00KiB", flush=True)
    sys.exit(0)
if "-f" in args and "-o" in args:
    if action == "crashlater":
        os.kill(os.getpid(), signal.SIGKILL)
    if action == "sleeplater":
        time.sleep(60)
    template = args[args.index("-o") + 1]
    idents = args[args.index("-f") + 1].split(",")
    for ident in idents[:1] if action == "halfonly" else idents:
        if action == "partonly":
            open(template.replace("%(format_id)s", ident).replace("%(ext)s", "mp4.part"), "w").write("x")
            continue
        source = glob.glob(os.path.join(os.environ["QM_FAKE_TRACKS"], ident + ".*"))[0]
        target = template.replace("%(format_id)s", ident).replace("%(ext)s", source.rsplit(".", 1)[1])
        print("[download] Destination: " + target, flush=True)
        shutil.copyfile(source, target)
        print("[download] 100.0% of 1.00KiB", flush=True)
    sys.exit(0)
sys.exit(2)
)PY";

} // namespace

const QByteArray& FakeHelper::script()
{
    // The order of the parts matters. The first defines the arguments and the action that the
    // others use and handles what is common to all modes; the last ends with status 2 for
    // arguments no mode recognised. Starting from a QByteArray makes the plus signs join text, as
    // two character arrays cannot be added.
    static const QByteArray body = QByteArray(scriptStart) + scriptInfoModes + scriptDownloadModes;
    return body;
}

FakeHelper::FakeHelper()
    : m_path(QDir(appDataFolder(QStringLiteral("bin/yt-dlp"))).filePath(QStringLiteral("bin/yt-dlp")))
{
    // Opening a file for writing does not create its folders, so they have to exist first.
    QDir().mkpath(QFileInfo(m_path).path());
    QDir().mkpath(tracksFolder());
    QFile file(m_path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(script());
    // Closing flushes the script to disk. Pinning reads the file again by its path and would
    // otherwise see missing or partial content.
    file.close();
    // The launcher is started as a program through its first line, which needs the execute
    // permission.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    pinAsInstalled(m_path);
    // The script appends to this path and to the same path with ".proxies" added; proxies()
    // depends on that suffix. Without the variable it logs nothing.
    qputenv("QM_FAKE_HELPER_LOG", m_scratch.filePath(QStringLiteral("runs.log")).toUtf8());
    // Downloads are answered by copying a file from this folder whose base name is the requested
    // format id, so a test has to place its tracks there first.
    qputenv("QM_FAKE_TRACKS", tracksFolder().toUtf8());
}

FakeHelper::~FakeHelper()
{
    // An empty pin keeps a later test from being measured against this script's size and checksum.
    MediaDownloader::helperPin() = {};
    qunsetenv("QM_FAKE_HELPER_LOG");
    qunsetenv("QM_FAKE_TRACKS");
    QFile::remove(m_path);
    // The install record describes the launcher removed just above, so it goes as well. The
    // folders stay.
    QFile::remove(QFileInfo(m_path).path() + u'/' + QString::fromUtf8(MediaDownloader::HelperInstallRecord::fileName));
}

// Holds one entry per logged run, "none" where no proxy was passed. As long as runs do not
// overlap, an entry has the same index as its run in runs().
QStringList FakeHelper::proxies() const
{
    QFile log(m_scratch.filePath(QStringLiteral("runs.log.proxies")));
    // The log appears with the first run, so a missing file means that the helper has not been
    // started, not that something failed.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The arguments of a run are joined by spaces, without the leading proxy option, so an argument
// that contains a space cannot be told from two.
QStringList FakeHelper::runs() const
{
    QFile log(m_scratch.filePath(QStringLiteral("runs.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Each entry ends with a line break, which would leave an empty string at the end of the list
    // if empty parts were kept.
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace qm::test
