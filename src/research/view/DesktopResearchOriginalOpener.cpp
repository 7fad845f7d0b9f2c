// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/DesktopResearchOriginalOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace qm {

// Turns the path into a file URL, so a # or % in a name stays part of it, and passes back
// openUrl's result.
bool DesktopResearchOriginalOpener::open(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace qm
