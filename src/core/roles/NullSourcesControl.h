// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/SourcesControl.h"

namespace qm {

class NullSourcesControl final : public NullRole<SourcesControl> {
public:
    NullSourcesControl() : NullRole(QStringLiteral("Tracked sources")) {}
    void attachLibrary() override { noteUse(); }
    void attachWatchedFolders() override { noteUse(); }
    void startWatchedFolder(const QString&) override { noteUse(); }
    void startBrowserWatcher() override { noteUse(); }
};

} // namespace qm
