// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SourceOpener.h"

namespace qm {

// The desktop's opener (QDesktopServices, which asks xdg-open on Linux).
class DesktopSourceOpener final : public SourceOpener {
public:
    bool openFile(const QString& path) override;
};

} // namespace qm
