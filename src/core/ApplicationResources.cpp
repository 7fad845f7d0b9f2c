// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ApplicationResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(u"/proc/self/exe"_qs).symLinkTarget()).path();
}

} // namespace

QString ApplicationResources::folderFor(const QString& executableFolder)
{
    // The build tree keeps executables in <build>/src/app, <build>/tests/<area>,
    // <build>/tests/<area>/<part> and <build>/bench, and the package in
    // <build>/resources. A folder is the
    // package only when it holds the regional manifest: the build tree also has
    // area folders named "resources" (<build>/src/resources, <build>/tests/resources).
    const QStringList candidates{
        executableFolder + u"/resources"_qs,
        executableFolder + u"/../resources"_qs,
        executableFolder + u"/../../resources"_qs,
        executableFolder + u"/../../../resources"_qs,
        executableFolder + u"/../share/quillmarsh"_qs,
    };
    for (const QString& candidate : candidates) {
        const QString clean = QDir::cleanPath(candidate);
        if (QFileInfo(clean + u'/' + QLatin1String(markerFile)).isFile())
            return clean;
    }
    return {};
}

QString ApplicationResources::folder()
{
    static const QString found = folderFor(executableFolder());
    return found;
}

std::optional<QString> ApplicationResources::url(const QString& name, const QString& extension)
{
    const QString base = folder();
    if (base.isEmpty())
        return std::nullopt;
    const QString path = base + u'/' + name + u'.' + extension;
    const QFileInfo entry(path);
    if (!entry.exists() && !entry.isSymLink())
        return std::nullopt;
    return path;
}

} // namespace qm
