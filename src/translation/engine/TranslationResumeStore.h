// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The resume record of translated pieces. The store itself belongs to the
// translation jobs; the engine builds the records it hands to the store.
class TranslationResumeStore {
public:
    // One resumable piece: a chunk of a text or a subtitle cue.
    struct Chunk {
        QString id; // 64 lower-case hexadecimal digits
        int index = 0;
        int total = 0;
        QString source;
        QString separator;

        bool operator==(const Chunk&) const = default;
    };

    // The identifier of a piece: SHA-256 over "1|index|total|h(source)|h(separator)".
    static QString chunkId(int index, int total, const QString& source, const QString& separator);
    static Chunk makeChunk(int index, int total, const QString& source, const QString& separator);
};

} // namespace qm
