// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/UnreadableStoreFile.h"

#include <QFile>
#include <QFileInfo>

namespace qm {

QString moveUnreadableFileAside(const QString& path, const QDateTime& now)
{
    if (!QFileInfo::exists(path))
        return {};
    // Colons are left out so that the name also survives a copy to a disk
    // formatted for another system.
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target) ? target : QString();
}

} // namespace qm
