// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/WebLinkOpener.h"

namespace qm {

// Where no browser hand-off was given: a video's page is never opened.
class NullWebLinkOpener final : public WebLinkOpener {
public:
    void openWebLink(const QUrl&) override {}
};

} // namespace qm
