// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StandardFolders.h"

#include <QDir>
#include <QStandardPaths>

namespace qm::StandardFolders {

namespace {

// An XDG variable when it holds an absolute path, else the fallback under HOME.
QString xdgFolder(const char* variable, const QString& fallbackBelowHome)
{
    // An unset variable reads as an empty string, so unset and empty take the same fallback.
    const QString value = qEnvironmentVariable(variable);
    // A relative value is ignored, as it would depend on the working directory:
    // XDG_CACHE_HOME=cache gives ~/.cache, while /tmp/x/ gives /tmp/x.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::homePath() + u'/' + fallbackBelowHome;
}

} // namespace

QString applicationSupport()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString documents()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty string when it cannot determine the folder; without the fallback, paths
    // built on it would start at the root.
    return location.isEmpty() ? QDir::homePath() + QStringLiteral("/Documents") : location;
}

QString logs()
{
    return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

QString configuration()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString cache()
{
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

} // namespace qm::StandardFolders
