// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/view/DesktopWebLinkOpener.h"

#include <QDesktopServices>

namespace qm {

// The bool that openUrl returns is not passed on to callers.
void DesktopWebLinkOpener::openWebLink(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

} // namespace qm
