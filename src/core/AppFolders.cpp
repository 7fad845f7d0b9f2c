// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppFolders.h"

#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <cerrno>
#include <initializer_list>
#include <sys/stat.h>

namespace qm {

namespace {

// An entry of any kind counts; a dangling symbolic link does not (the check
// follows links).
bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// The current folder when the item is there or nowhere; otherwise the first
// earlier folder that holds it.
QString folderHolding(const QString& item, const QString& base, std::initializer_list<const char*> earlierNames)
{
    const QString current = base + QStringLiteral("/Quillmarsh");
    // Testing the current folder first lets it win when several folders hold the item: "history"
    // under both Quillmarsh and Ostrel resolves to Quillmarsh.
    if (exists(current + u'/' + item))
        return current;
    // List order is priority, so an item under both Ostrel and Lanterwick is found in Ostrel.
    for (const char* name : earlierNames) {
        const QString earlier = base + u'/' + QLatin1String(name);
        if (exists(earlier + u'/' + item))
            return earlier;
    }
    return current;
}


} // namespace

QString appFolder(const QString& item, AppFolderBase base)
{
    const QString baseFolder = base == AppFolderBase::Documents ? StandardFolders::documents()
                                                                : StandardFolders::applicationSupport();
    return folderHolding(item, baseFolder, {"Ostrel", "Lanterwick"});
}

QString appDataFolder(const QString& item)
{
    return appFolder(item, AppFolderBase::ApplicationSupport);
}

QString appDocumentsFolder(const QString& item)
{
    return appFolder(item, AppFolderBase::Documents);
}

QString appLogsFolder(const QString& item)
{
    return folderHolding(item, StandardFolders::logs(), {"Ostrel"});
}

QString appTemporaryFolder()
{
    const QString folder = StandardFolders::cache() + QStringLiteral("/Quillmarsh/tmp");
    // The folder is requested again on each call, so one deleted while the program runs is made
    // anew.
    return createPrivateFolder(folder) ? folder : QString();
}

QString appTemporaryFilePath(const QString& prefix, const QString& suffix)
{
    const QString folder = appTemporaryFolder();
    // Without this stop an empty folder would turn the result into a path directly under the file
    // system root.
    if (folder.isEmpty())
        return {};
    // The name is unique through the UUID alone; the disk is not checked. The suffix must bring
    // its own dot: "ostrel-" and ".m4a" enclose 36 characters of upper-case UUID.
    return folder + u'/' + prefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + suffix;
}

QString createAppTemporaryFolder(const QString& prefix)
{
    const QString path = appTemporaryFilePath(prefix);
    // The empty test comes first so that createPrivateFolder is not called with an empty path.
    if (path.isEmpty() || !createPrivateFolder(path))
        return {};
    return path;
}

} // namespace qm
