// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// Whether a model-hub cache folder holds one file of a repository at a pinned
// revision: "models--<org>--<name>/snapshots/<revision>/<file>" is a regular
// file (a link is followed and must stay inside the repository's cache entry,
// where the hub keeps the blobs it points to) of at least nine tenths of the
// expected size (the size divided by 10 in whole numbers, times 9). Only a full
// 40-character commit id counts as a revision, so a branch name never moves
// what is installed. Any read error gives false. Blocking; any thread.
bool hasHubSnapshotFile(const QString& repository, const QString& revision, const QString& fileName,
                        quint64 expectedBytes, const QString& cacheRoot);
// The same check, giving the file's resolved path (no link left in it).
std::optional<QString> hubSnapshotFile(const QString& repository, const QString& revision, const QString& fileName,
                                       quint64 expectedBytes, const QString& cacheRoot);

} // namespace qm
