// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/VoiceRuntimeInstallEstimate.h"

#include "core/ApplicationResources.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace qm {

namespace {

// The pip cache can fill up a good share of what the runtime downloads while
// no package is installed yet; this much growth reads as a full step.
constexpr double cacheGrowthForFullStep = 300'000'000.0;
// The estimate never claims the step is over: only the installer ends it.
constexpr double estimateCap = 0.97;

qint64 saturatingAdd(qint64 total, qint64 bytes)
{
    // The room left is compared before adding, because signed overflow is undefined. `bytes` must
    // not be negative, or the subtraction itself could overflow.
    return total > std::numeric_limits<qint64>::max() - bytes ? std::numeric_limits<qint64>::max() : total + bytes;
}

// Blocks actually allocated, so a sparse or partly written wheel counts what
// it occupies.
qint64 allocatedBytes(const QString& path)
{
    struct stat status {};
    // lstat measures a link itself and not its target. A file that pip removes between listing and
    // measuring counts as 0.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // st_blocks is in units of 512 bytes on Linux, whatever the file system's block size: 24
    // blocks are 12,288 bytes.
    return qint64(status.st_blocks) * 512;
}

int distInfoCount(const QString& sitePackages)
{
    const QDir folder(sitePackages);
    // -1 tells a missing folder from one that exists but holds no package yet, which gives 0.
    if (!folder.exists())
        return -1;
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    return int(std::count_if(names.begin(), names.end(),
                             [](const QString& name) { return name.endsWith(QLatin1String(".dist-info")); }));
}

double packageFraction(const QString& runtimeFolder, int expectedPackages)
{
    // Guards the division below; without a known package count only the cache growth can show
    // progress.
    if (expectedPackages < 1)
        return 0;
    const QDir lib(runtimeFolder + QStringLiteral("/lib"));
    double best = 0;
    for (const QString& entry : lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int count = distInfoCount(lib.filePath(entry) + QStringLiteral("/site-packages"));
        // The fullest site-packages counts, not the sum, so packages seen under two lib entries
        // are not added up. With 40 expected, counts of 10 and 30 give 0.75.
        if (count >= 0)
            best = std::max(best, double(count) / expectedPackages);
    }
    return best;
}

QString defaultPipCacheFolder()
{
    const QString xdgCache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored, as the XDG base directory rules ask, and the home
    // folder's cache is used.
    if (!xdgCache.isEmpty() && QDir::isAbsolutePath(xdgCache))
        return xdgCache + QStringLiteral("/pip");
    return QDir::homePath() + QStringLiteral("/.cache/pip");
}

QString readVoiceLock()
{
    const auto path = ApplicationResources::url(QStringLiteral("requirements-voice-engine"), QStringLiteral("lock"));
    if (!path)
        return {};
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

int pinnedRequirementCount(const QString& lockText)
{
    int count = 0;
    for (const QString& line : lockText.split(u'\n', Qt::SkipEmptyParts)) {
        const QString trimmed = line.trimmed();
        // Only "==" marks a package, so a continuation line such as "--hash=sha256:ab12" with its
        // single "=" is not counted.
        if (!trimmed.startsWith(u'#') && trimmed.contains(QLatin1String("==")))
            ++count;
    }
    return count;
}

int pinnedVoiceRequirementCount()
{
    // The static is set on the first call, and C++ makes that safe across threads. A lock that
    // could not be read then stays at 0 until the process ends.
    static const int count = pinnedRequirementCount(readVoiceLock());
    return count;
}

qint64 pipCacheSize()
{
    return pipCacheSize(defaultPipCacheFolder());
}

qint64 pipCacheSize(const QString& cacheFolder)
{
    qint64 total = 0;
    // Subfolders are walked, but links to folders are not followed, so the walk cannot loop
    // through them.
    QDirIterator files(cacheFolder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext())
        total = saturatingAdd(total, allocatedBytes(files.next()));
    return total;
}

double runtimeInstallProgress(const QString& runtimeFolder, int expectedPackages, qint64 pipCacheBaseline,
                              qint64 pipCacheNow)
{
    // A cache that shrank counts as no growth. Growth of 150,000,000 bytes gives 0.5, which beats
    // 12 of 40 packages (0.3); growth of 300,000,000 gives 1, which the cap lowers to 0.97.
    const double cacheFraction = std::max<double>(0, double(pipCacheNow) - double(pipCacheBaseline)) /
                                 cacheGrowthForFullStep;
    return std::min(std::max(packageFraction(runtimeFolder, expectedPackages), cacheFraction), estimateCap);
}

} // namespace qm
