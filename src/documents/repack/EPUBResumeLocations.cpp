// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/repack/EPUBResumeLocations.h"

#include "core/AppFolders.h"
#include "documents/repack/EPUBCompletionProvenance.h"
#include "documents/repack/EPUBResumeFolders.h"
#include "documents/repack/RepackError.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace qm::DocumentRepacker {

namespace {

QString scratchRoot(const std::optional<QString>& root)
{
    if (root)
        return QDir::cleanPath(*root);
    const QString item = QStringLiteral("epub-resume");
    return appDataFolder(item) + u'/' + item;
}

bool somethingAt(const QString& path)
{
    struct stat status{};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

void removeFolder(const QString& path)
{
    if (!somethingAt(path))
        return;
    if (!removeItem(path)) {
        const int error = errno;
        throw Error::repackFailed(QStringLiteral("could not clear EPUB resume cache ") + QFileInfo(path).fileName()
                                  + QStringLiteral(": ")
                                  + QString::fromLocal8Bit(std::strerror(error ? error : EACCES)));
    }
}

} // namespace

EPUBResumeLocations resumeLocations(const EPUBResumeIdentity& identity, const std::optional<QString>& root,
                                    const QString& outputFolder)
{
    const QString key = stableHash(identity.canonicalString());
    const QString stateParent =
        outputFolder.isEmpty() ? QFileInfo(standardizedPath(identity.outputPath)).path() : outputFolder;
    EPUBResumeLocations locations;
    locations.scratchDirectory = scratchRoot(root) + QStringLiteral("/ostrel-epub-") + key;
    locations.stateDirectory = stateParent + QStringLiteral("/.ostrel-state-") + key;
    locations.manifestURL = locations.stateDirectory + QStringLiteral("/.resume-manifest.json");
    return locations;
}

void clearEPUBResumeCache(const EPUBResumeIdentity& identity, const std::optional<QString>& root,
                          const QString& outputFolder)
{
    const EPUBResumeLocations locations = resumeLocations(identity, root, outputFolder);
    removeFolder(locations.stateDirectory);
    removeFolder(locations.scratchDirectory);
}

} // namespace qm::DocumentRepacker
