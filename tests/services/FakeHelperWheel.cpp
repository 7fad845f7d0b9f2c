// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeHelperWheel.h"

#include "models/ArtifactIntegrity.h"
#include "services/media/helper/HelperLocation.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace qm::test {

namespace {

// Builds a small installable wheel in a temporary folder and directs both pip and the helper's pin
// to it while the object lives. The constructor has Python write the file, then pins the size and
// digest read back from disk, so pin and file agree. pip is steered through environment variables,
// which the destructor unsets along with the pin. Pin and environment belong to the whole process,
// so two of these objects must not overlap: the first to go would clear what the other still
// relies on.
const QString wheelName = QStringLiteral("yt_dlp-2026.8.19-py3-none-any.whl");

// Writes the wheel with Python's own zip module, RECORD and all, as a build
// tool would.
const char* builder = R"PY(
import base64, hashlib, sys, zipfile
dest, padding = sys.argv[1], int(sys.argv[2])
main = '''import os, sys
args = sys.argv[1:]
log = os.environ.get("QM_FAKE_HELPER_LOG")
if log:
    with open(log, "a") as out:
        out.write(" ".join(args) + "\\n")
if args[-1:] == ["--version"]:
    print(os.environ.get("QM_FAKE_HELPER_VERSION", "2026.08.19"))
    sys.exit(0)
sys.exit(2)
''' + "#" + "x" * padding + "\n"
info = "yt_dlp-2026.8.19.dist-info/"
files = {"yt_dlp/__init__.py": "", "yt_dlp/__main__.py": main,
         info + "METADATA": "Metadata-Version: 2.1\nName: yt-dlp\nVersion: 2026.8.19\n",
         info + "WHEEL": "Wheel-Version: 1.0\nGenerator: quillmarsh-test\nRoot-Is-Purelib: true\nTag: py3-none-any\n"}
record = ""
with zipfile.ZipFile(dest, "w") as wheel:
    for name, text in files.items():
        data = text.encode()
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        record += "%s,sha256=%s,%d\n" % (name, digest, len(data))
        wheel.writestr(zipfile.ZipInfo(name, (2026, 8, 19, 0, 0, 0)), data)
    wheel.writestr(zipfile.ZipInfo(info + "RECORD", (2026, 8, 19, 0, 0, 0)), record + info + "RECORD,,\n")
)PY";

} // namespace

FakeHelperWheel::FakeHelperWheel(int padding)
{
    QProcess python;
    // The script arrives through "-c", so its sys.argv[1] is the wheel's path and sys.argv[2] the
    // padding. No shell is involved, so neither needs quoting.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromUtf8(builder), path(), QString::number(padding)});
    python.waitForFinished(60000);
    // Must follow the wait, since size() and sha256() read the finished file.
    pin(size(), sha256());
    // pin() leaves the requirement and file name alone, so they still hold after a test pins
    // another size or digest.
    MediaDownloader::helperPin().requirement = QStringLiteral("yt-dlp==2026.8.19");
    MediaDownloader::helperPin().fileName = wheelName;
    qputenv("PIP_CONFIG_FILE", "/dev/null");
    qputenv("PIP_NO_INDEX", "1");
    qputenv("PIP_FIND_LINKS", m_folder.path().toUtf8());
}

FakeHelperWheel::~FakeHelperWheel()
{
    MediaDownloader::helperPin() = {};
    qunsetenv("PIP_CONFIG_FILE");
    qunsetenv("PIP_NO_INDEX");
    qunsetenv("PIP_FIND_LINKS");
}

QString FakeHelperWheel::path() const
{
    return m_folder.filePath(wheelName);
}

qint64 FakeHelperWheel::size() const
{
    return QFileInfo(path()).size();
}

QString FakeHelperWheel::sha256() const
{
    return ArtifactIntegrity::sha256OfFile(path());
}

void FakeHelperWheel::pin(qint64 size, const QString& sha256)
{
    MediaDownloader::helperPin().byteCount = size;
    MediaDownloader::helperPin().sha256 = sha256;
}

void FakeHelperWheel::withdraw()
{
    // The pin keeps its values, while size() gives 0 from here on because the file no longer
    // exists.
    QFile::remove(path());
}

} // namespace qm::test
