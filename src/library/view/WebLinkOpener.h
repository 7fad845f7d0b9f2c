// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

namespace qm {

// Hands a web address to the desktop's default handler (the browser), outside
// the application. Whether it opened is not looked at. Main thread.
class WebLinkOpener {
public:
    virtual ~WebLinkOpener() = default;
    virtual void openWebLink(const QUrl& url) = 0;
};

} // namespace qm
