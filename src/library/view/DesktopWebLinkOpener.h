// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/WebLinkOpener.h"

namespace qm {

// Opens web addresses with the desktop's default handler (xdg-open and its
// portal, through QDesktopServices).
class DesktopWebLinkOpener final : public WebLinkOpener {
public:
    void openWebLink(const QUrl& url) override;
};

} // namespace qm
