// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/repack/EPUBChapterWork.h"
#include "documents/repack/EPUBResumeIdentity.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace qm::DocumentRepacker {

// Translates an EPUB book in place over as many runs as it takes: checks that
// the source is still the one `identity` names (before any folder is touched),
// picks up the run's scratch tree and markers, or the earlier partial output,
// or unpacks the source through the safe unpacker; translates the chapters in
// reading order; packs the tree into `output` (beside it first, so a failure
// keeps the earlier output). Returns true when every chapter is finished (the
// run's folders are then removed), false when some need another run. Throws
// Error `repackFailed`, CancellationError, or a folder or hashing error as the
// system reported it. `now` dates the pruning of other runs' stale folders.
// `outputFolder`, when given, is the path the output's folder is reached
// through for every read and write there (the book, its partial output and
// the state folder): a folder the caller opened once (such as
// /proc/self/fd/N), so that a link put in place of the output's folder during
// the run is never followed. The identity still names `output`.
bool repackEPUB(const QString& source, const QString& output, const EPUBResumeIdentity& identity,
                const std::optional<QString>& resumeRoot, const EPUBChapterWork& work,
                const std::function<QDateTime()>& now = &QDateTime::currentDateTimeUtc,
                const QString& outputFolder = QString());

// The source language as identities carry it: trimmed, lower-cased, "auto"
// when blank.
QString normalizedSourceLanguage(const QString& language);

} // namespace qm::DocumentRepacker
