// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchOriginalOpener.h"

namespace qm {

// Opens the file as a local file URL through the desktop (xdg-open's
// associations), never as a command.
class DesktopResearchOriginalOpener : public ResearchOriginalOpener {
public:
    bool open(const QString& path) override;
};

} // namespace qm
