// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/TemporaryFileSweep.h"

#include "core/OwnedTemporaryFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <filesystem>
#include <limits>

#include <sys/stat.h>

namespace qm {

namespace {

// Seconds since the item itself (not a link's target) was modified; a huge
// age when that cannot be read.
double ageInSeconds(const QString& path, const QDateTime& now)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::numeric_limits<double>::infinity();
    const qint64 modifiedMs = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    return double(now.toMSecsSinceEpoch() - modifiedMs) / 1000.0;
}

// Whether `name` carries one of the application's prefixes; case matters.
bool isTemporaryItemName(const QString& name)
{
    const QStringView view(name);
    for (const QStringView prefix : TemporaryItemPrefix::swept) {
        if (view.startsWith(prefix))
            return true;
    }
    return false;
}

// Whether the item at `path` goes: never while a live process holds it as
// its owned folder, always once its owner is gone, and otherwise (an item
// that names no owner) when it is old enough.
bool isSweepable(const QString& path, double minimumAge, const QDateTime& now)
{
    switch (OwnedTemporaryFolder::ownershipOf(path)) {
    case OwnedTemporaryFolder::Ownership::held: return false;
    case OwnedTemporaryFolder::Ownership::unheld: return true;
    case OwnedTemporaryFolder::Ownership::unowned: break;
    }
    return minimumAge <= 0 || ageInSeconds(path, now) >= minimumAge;
}

} // namespace

int sweepTemporaryFiles(double minimumAge, const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    const QDir directory(folder);
    if (!directory.exists())
        return 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int removed = 0;
    const QStringList names = directory.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // A hidden prefixed name is an owned folder its maker never finished
        // (killed while making one).
        const bool halfMade = name.startsWith(u'.') && isTemporaryItemName(name.mid(1));
        if (!halfMade && !isTemporaryItemName(name))
            continue;
        const QString path = directory.filePath(name);
        if (halfMade ? !OwnedTemporaryFolder::isHalfMadeLeftover(path) : !isSweepable(path, minimumAge, now))
            continue;
        // A link is removed itself; its target is left alone.
        std::error_code error;
        std::filesystem::remove_all(QFile::encodeName(path).toStdString(), error);
        if (!error)
            ++removed;
    }
    return removed;
}

} // namespace qm
