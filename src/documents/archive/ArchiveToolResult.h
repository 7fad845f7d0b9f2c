// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace qm::DocumentArchiveExtractor {

// What a run of the archive tool left behind.
struct ArchiveToolResult {
    QByteArray standardOutput;
    QByteArray standardError; // the first 65,536 bytes
    qint32 exitStatus = 0;
};

} // namespace qm::DocumentArchiveExtractor
