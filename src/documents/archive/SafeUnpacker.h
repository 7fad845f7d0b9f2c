// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/archive/ArchiveIndex.h"

#include <QString>
#include <QStringList>

#include <stop_token>

namespace qm::DocumentArchiveExtractor {

// Writes every entry of an indexed archive under `root` (an existing folder):
// each file's bytes come through extractEntry (size and CRC-32 checked, cut at
// the declared size), each is created as a new regular file that no link can
// redirect, and each resolved path must stay under the root. Links and special
// files are never made. On failure everything it wrote is removed again and
// the entry's DocumentExtractor::Error is thrown; CancellationError when
// `token` stops. Returns the written files' paths in directory order.
QStringList unpackArchive(const QString& path, const ArchiveIndex& index, const QString& root,
                          std::stop_token token = {});

} // namespace qm::DocumentArchiveExtractor
