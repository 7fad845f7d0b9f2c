// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/HuggingFaceCacheRoots.h"

#include "core/AppFolders.h"

#include <QDir>

namespace qm {

namespace {

QString expandedHome(const QString& path, const QString& homeFolder)
{
    if (path == u'~')
        return homeFolder;
    if (path.startsWith(QLatin1String("~/")))
        return homeFolder + path.mid(1);
    return path;
}

} // namespace

QStringList huggingFaceCacheRoots(const QProcessEnvironment& environment, const QString& homeFolder,
                                  const QString& applicationHubFolder)
{
    QStringList candidates;
    const QString hubCache = environment.value(QStringLiteral("HF_HUB_CACHE"));
    if (!hubCache.isEmpty())
        candidates.append(expandedHome(hubCache, homeFolder));
    const QString hfHome = environment.value(QStringLiteral("HF_HOME"));
    if (!hfHome.isEmpty())
        candidates.append(expandedHome(hfHome, homeFolder) + QStringLiteral("/hub"));
    candidates.append(homeFolder + QStringLiteral("/.cache/huggingface/hub"));
    candidates.append(applicationHubFolder);

    // Compared by their clean absolute form ("a/b/" and "a/./b" are one
    // folder) but returned as built.
    QStringList roots;
    QStringList seen;
    for (const QString& candidate : candidates) {
        const QString key = QDir::cleanPath(QDir(candidate).absolutePath());
        if (!seen.contains(key)) {
            seen.append(key);
            roots.append(candidate);
        }
    }
    return roots;
}

QStringList huggingFaceCacheRoots()
{
    return huggingFaceCacheRoots(QProcessEnvironment::systemEnvironment(), QDir::homePath(),
                                 appDataFolder(QStringLiteral("hf-home")) + QStringLiteral("/hf-home/hub"));
}

} // namespace qm
