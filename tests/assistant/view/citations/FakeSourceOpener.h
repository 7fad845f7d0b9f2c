// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SourceOpener.h"

#include <QStringList>

namespace qm::test {

// Records what would have been handed to the desktop.
class FakeSourceOpener final : public SourceOpener {
public:
    bool openFile(const QString& path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

} // namespace qm::test
