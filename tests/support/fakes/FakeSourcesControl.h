// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SourcesControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

class FakeSourcesControl final : public SourcesControl, public CallRecorder {
public:
    explicit FakeSourcesControl(std::shared_ptr<QStringList> journal = {}) : CallRecorder("sources", journal) {}
    QString watchedFolder;
    State current;

    // Publishes a new watched-folder state.
    void publish(State state)
    {
        current = std::move(state);
        emit changed();
    }

    State state() const override { return current; }
    void attachLibrary() override { record("attachLibrary"); }
    void attachWatchedFolders() override { record("attachWatchedFolders"); }
    void startWatchedFolder(const QString& folderPath) override
    {
        watchedFolder = folderPath;
        record("startWatchedFolder");
    }
    void stopWatchedFolder() override { record("stopWatchedFolder"); }
    void startWatchedFolderIfConfigured() override { record("startWatchedFolderIfConfigured"); }
    void startBrowserWatcher() override { record("startBrowserWatcher"); }
};

} // namespace qm::test
