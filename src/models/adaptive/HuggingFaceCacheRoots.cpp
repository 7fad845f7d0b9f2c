// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/HuggingFaceCacheRoots.h"

#include "platform/StandardFolders.h"

#include <QDir>

namespace qm {

namespace {

void appendAbsolute(QStringList& roots, const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return;
    const QString cleaned = QDir::cleanPath(path);
    if (!roots.contains(cleaned))
        roots.append(cleaned);
}

} // namespace

QStringList huggingFaceCacheRoots(const QProcessEnvironment& environment)
{
    QStringList roots;
    appendAbsolute(roots, environment.value(QStringLiteral("HF_HUB_CACHE")));
    const QString home = environment.value(QStringLiteral("HF_HOME"));
    if (!home.isEmpty())
        appendAbsolute(roots, home + QStringLiteral("/hub"));
    const QString xdgCache = environment.value(QStringLiteral("XDG_CACHE_HOME"));
    const QString userCache = !xdgCache.isEmpty() && QDir::isAbsolutePath(xdgCache)
                                  ? xdgCache
                                  : environment.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.cache");
    appendAbsolute(roots, userCache + QStringLiteral("/huggingface/hub"));
    appendAbsolute(roots, StandardFolders::cache() + QStringLiteral("/Quillmarsh/huggingface/hub"));
    return roots;
}

} // namespace qm
