// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

// The content of the embedding cache file: a binary property list with the
// keys "version", "vectors" (key -> array of reals) and "insertionOrder".
struct EmbeddingCacheFile {
    std::int64_t version = 0;
    QHash<QString, std::vector<double>> vectors;
    QStringList insertionOrder;

    // Files above this size are not read.
    static constexpr qint64 maximumFileBytes = 134217728;

    // The decoded file; none when it is missing, too large, unreadable, not a
    // property list or lacks one of the three keys. The version is not checked.
    static std::optional<EmbeddingCacheFile> read(const QString& path);

    // The binary property list of this content; empty on failure.
    QByteArray encode() const;
    static std::optional<EmbeddingCacheFile> decode(const QByteArray& data);
};

} // namespace qm
