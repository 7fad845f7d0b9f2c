/*
 * Finds the resource folder beside or near the running executable and turns a name and extension
 * into the path of a file in it. The folder is searched for once per process and the answer kept,
 * while a file's presence is checked again on each lookup.
 */
#include "models/ApplicationResources.h"

#include "models/ModelFileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object applicationDirPath() has no answer, so the kernel's link to
    // the running binary is read instead.
    return QFileInfo(QFileInfo(u"/proc/self/exe"_qs).symLinkTarget()).path();
}

} // namespace

QString ApplicationResources::folderFor(const QString& executableFolder)
{
    // The build tree keeps executables in <build>/src/app or <build>/tests/<area>
    // and the copied resources in <build>/resources.
    const QStringList candidates{
        executableFolder + u"/resources"_qs,
        executableFolder + u"/../resources"_qs,
        executableFolder + u"/../../resources"_qs,
        executableFolder + u"/../share/quillmarsh"_qs,
    };
    // The first existing folder wins: from /b/src/app the third candidate cleans to /b/resources.
    for (const QString& candidate : candidates) {
        const QString clean = QDir::cleanPath(candidate);
        if (QFileInfo(clean).isDir())
            return clean;
    }
    return {};
}

QString ApplicationResources::folder()
{
    // An empty answer is kept too, so a folder created later is not noticed until the next start.
    static const QString found = folderFor(executableFolder());
    return found;
}

std::optional<QString> ApplicationResources::url(const QString& name, const QString& extension)
{
    const QString base = folder();
    if (base.isEmpty())
        return std::nullopt;
    const QString path = base + u'/' + name + u'.' + extension;
    if (!modelfs::exists(path))
        return std::nullopt;
    return path;
}

} // namespace qm
