// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/SourcesControl.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Plays the sources controller with two independent parts: a watched-folder state that the test
// publishes, and a small list of sources that `addSource` and `setActiveSource` maintain. Folder
// and browser commands are only recorded and do not alter `current`. Changes to the folder state
// emit `changed`, while changes to the sources emit `sourcesChanged`, in both cases after the
// fields are updated.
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
    // `watchedFolder` keeps the last folder started, even after a stop.
    void stopWatchedFolder() override { record("stopWatchedFolder"); }
    void startWatchedFolderIfConfigured() override { record("startWatchedFolderIfConfigured"); }
    void startBrowserWatcher() override { record("startBrowserWatcher"); }
    void stopBrowserWatcher() override { record("stopBrowserWatcher"); }

    // A source library in memory: an added link goes first and becomes
    // active; a link already listed only becomes active; text without
    // "http" is refused.
    QList<SourceRow> rows;
    std::optional<QString> active;
    QList<SourceRow> sourceRows() const override { return rows; }
    std::optional<QString> activeSourceId() const override { return active; }
    void setActiveSource(const std::optional<QString>& id) override
    {
        // The id is not looked up in `rows`, so an unknown one becomes active too; no id is
        // journalled as "none" and clears the active source.
        record(QStringLiteral("setActiveSource(%1)").arg(id.value_or(QStringLiteral("none"))));
        active = id;
        emit sourcesChanged();
    }
    bool addSource(const QString& link) override
    {
        record(QStringLiteral("addSource(%1)").arg(link));
        if (!link.trimmed().startsWith(QLatin1String("http")))
            return false;
        for (const SourceRow& row : rows) {
            // The title doubles as the key for duplicates, because a new row stores the trimmed
            // link there.
            if (row.title == link.trimmed()) {
                active = row.id;
                emit sourcesChanged();
                return true;
            }
        }
        // The number comes from the row count before the insert: the first link gets "s1", the
        // second "s2" and lands in front of it. Rows a test fills in itself need ids that do not
        // clash with this pattern.
        rows.prepend({QStringLiteral("s%1").arg(rows.size() + 1), link.trimmed(), QStringLiteral("Web")});
        active = rows.first().id;
        emit sourcesChanged();
        return true;
    }
    // Only recorded: the row stays listed and, if it was active, stays active, with no signal.
    void removeSource(const QString& id) override { record(QStringLiteral("removeSource(%1)").arg(id)); }
    void retrySource(const QString& id) override { record(QStringLiteral("retrySource(%1)").arg(id)); }
};

} // namespace qm::test
