// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/DroppedLocalFiles.h"

namespace qm {

// Keeps the URLs whose scheme marks a local file; whether the path exists is not checked.
QList<QUrl> droppedLocalFiles(const QList<QUrl>& urls)
{
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

} // namespace qm
