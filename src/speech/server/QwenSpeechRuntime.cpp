// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechRuntime.h"

#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qm {

namespace {

// Derives the paths of the voice runtime and its interpreter from one product folder, and judges
// from the disk whether a runtime is ready. The server executable is the anchor: folderOf goes
// from it back to the runtime folder, which isVerified then takes. The executable and marker names
// must therefore stay the same wherever they are used.
QString productFolder()
{
    return StandardFolders::applicationSupport() + QStringLiteral("/Quillmarsh");
}

} // namespace

bool QwenSpeechRuntime::isExecutableFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString QwenSpeechRuntime::serverExecutablePath()
{
    return productFolder() + QLatin1Char('/') + QLatin1String(folderName) + QStringLiteral("/bin/mlx_audio.server");
}

// Works on the text alone, without reading the disk or resolving links:
// "/x/rt/bin/mlx_audio.server" gives "/x/rt".
QString QwenSpeechRuntime::folderOf(const QString& serverExecutable)
{
    return QDir::cleanPath(serverExecutable + QStringLiteral("/../.."));
}

QString QwenSpeechRuntime::managedInterpreterPath()
{
    return productFolder() + QLatin1Char('/') + QLatin1String(managedInterpreterFolder)
           + QStringLiteral("/python/bin/python3");
}

bool QwenSpeechRuntime::isVerified(const QString& runtimeFolder)
{
    return isExecutableFile(runtimeFolder + QStringLiteral("/bin/mlx_audio.server"))
           && QFileInfo::exists(runtimeFolder + QLatin1Char('/') + QLatin1String(markerFileName));
}

// Converts to UTC before formatting, since the Z is appended by hand: 14:05:09 at UTC+2 is written
// as 12:05:09Z. Fractions of a second are dropped.
QByteArray QwenSpeechRuntime::markerContents(const QDateTime& verified)
{
    const QString time = verified.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
    return QByteArrayLiteral("{\"runtime\":\"") + folderName + QByteArrayLiteral("\",\"verified\":\"")
           + time.toLatin1() + QByteArrayLiteral("\"}");
}

int QwenSpeechRuntime::countPinnedPackages(const QString& lockFile)
{
    QFile file(lockFile);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int count = 0;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& raw : lines) {
        // Indentation goes first, because hash options usually stand on indented continuation
        // lines. "a==1.0 \" followed by "    --hash=…" therefore counts as one package, and an
        // indented comment holding "==" counts as none.
        QString line = raw;
        while (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t'))
            line.remove(0, 1);
        if (line.startsWith(u'#') || line.startsWith(QStringLiteral("--")))
            continue;
        if (line.contains(QStringLiteral("==")))
            ++count;
    }
    return count;
}

} // namespace qm
