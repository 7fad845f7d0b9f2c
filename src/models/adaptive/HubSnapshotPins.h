// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace qm {

// The files a model-hub snapshot must hold, each with its size and SHA-256.
// They are facts about published files, so they are configuration
// ("hub-snapshot-pins.json" in the application resources), never compiled in.
// A snapshot without pinned files is never taken as present.
struct HubSnapshotPins {
    // One file, by its path inside the snapshot folder.
    struct File {
        QString path;
        qint64 byteCount = 0;
        QString sha256; // empty when the configuration leaves it open: never verifies

        bool operator==(const File&) const = default;
    };

    static constexpr const char* resourceName = "hub-snapshot-pins";

    // Keyed by "<repository>@<revision>".
    QHash<QString, QList<File>> snapshots;

    // {"snapshots": {"<repository>@<revision>": {"<path>": {"bytes": n,
    // "sha256": "…"}}}}; a member of the wrong type reads as absent.
    static HubSnapshotPins fromJson(const QJsonObject& object);
    // The pins in the application resources, read once per process.
    static const HubSnapshotPins& bundled();

    QList<File> filesOf(const QString& repository, const QString& revision) const;
};

} // namespace qm
