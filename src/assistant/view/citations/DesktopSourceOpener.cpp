// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopSourceOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace qm {

// Turns the local path into a file URL and returns the desktop service's answer.
bool DesktopSourceOpener::openFile(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace qm
