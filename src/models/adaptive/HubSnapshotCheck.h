// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/BuiltinHubSnapshot.h"
#include "models/adaptive/HubSnapshotPins.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qm {

// Whether `cacheRoot` (a model-hub cache in its public layout:
// models--<owner>--<name>/snapshots/<revision>, entries linked into the
// repository's blob store) holds a complete copy of `snapshot`. It does when
// every entry of the snapshot folder resolves inside the repository folder to
// a non-empty regular file, weights (".safetensors") are among them, the
// distinct files add up to nine tenths of the expected size, and every pinned
// file is there with its exact size and SHA-256. No pinned files: never.
// Reads and hashes files; blocking, for a worker thread. Never throws.
bool isHubSnapshotComplete(const QString& cacheRoot, const BuiltinHubSnapshot& snapshot,
                           const QList<HubSnapshotPins::File>& pinnedFiles);

// Whether a stored built-in model id is known and one of `cacheRoots`, tried
// in order, holds its pinned snapshot.
bool isBuiltinModelCached(const QString& modelID, const QStringList& cacheRoots, const HubSnapshotPins& pins);
// The same over this process's cache roots and the bundled pins.
bool isBuiltinModelCached(const QString& modelID);

} // namespace qm
