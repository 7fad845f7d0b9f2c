// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "core/roles/SourcesControl.h"

namespace qm {

// No tracked sources: nothing is ever watched.
class NullSourcesControl final : public NullRole<SourcesControl> {
public:
    NullSourcesControl() : NullRole(QStringLiteral("Tracked sources")) {}
    State state() const override { return {}; }
    void attachLibrary() override { noteUse(); }
    void attachWatchedFolders() override { noteUse(); }
    void startWatchedFolder(const QString&) override { noteUse(); }
    void stopWatchedFolder() override { noteUse(); }
    void startWatchedFolderIfConfigured() override { noteUse(); }
    void startBrowserWatcher() override { noteUse(); }
};

} // namespace qm
