#include "core/AppFolders.h"

#include "platform/StandardFolders.h"

#include <QFileInfo>

namespace qm {

namespace {

// An entry of any kind counts; a dangling symbolic link does not.
bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

QString appFolder(const QString& item, const QString& base, std::initializer_list<const char*> earlierNames)
{
    const QString current = base + QStringLiteral("/Quillmarsh");
    if (exists(current + u'/' + item))
        return current;
    for (const char* name : earlierNames) {
        const QString earlier = base + u'/' + QLatin1String(name);
        if (exists(earlier + u'/' + item))
            return earlier;
    }
    return current;
}

} // namespace

QString appDataFolder(const QString& item)
{
    return appFolder(item, StandardFolders::applicationSupport(), {"Ostrel", "Lanterwick"});
}

QString appDocumentsFolder(const QString& item)
{
    return appFolder(item, StandardFolders::documents(), {"Ostrel", "Lanterwick"});
}

QString appLogsFolder(const QString& item)
{
    return appFolder(item, StandardFolders::logs(), {"Ostrel"});
}

} // namespace qm
