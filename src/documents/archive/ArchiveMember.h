// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace qm::DocumentArchiveExtractor {

// One readable entry of an indexed ZIP archive, as its central directory
// declares it. The index never holds the entry's bytes.
struct ArchiveMember {
    qint64 payloadOffset = 0;  // absolute offset of the first stored byte
    qint64 compressedSize = 0; // stored bytes
    qint64 expandedSize = 0;   // declared uncompressed size
    int method = 0;            // ZIP compression method code
    quint32 checksum = 0;      // declared CRC-32 of the uncompressed bytes

    friend bool operator==(const ArchiveMember&, const ArchiveMember&) = default;
};

} // namespace qm::DocumentArchiveExtractor
