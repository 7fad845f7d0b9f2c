// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "documents/repack/EPUBBookRun.h"
#include "documents/repack/EPUBCompletionProvenance.h"
#include "documents/repack/EPUBResumeLocations.h"
#include "documents/repack/RepackError.h"

// Writing translated text back in the source's own format.
namespace qm::DocumentRepacker {

// The formats a translation can be written back in, lower-case, in the order
// they are tested.
const QStringList& writableFormats();
// Whether the lower-cased extension can be written here: one of the writable
// formats apart from binary .doc, which needs a converter this platform lacks.
bool supportsFormat(const QString& extension);

// Writes `text` to `output` in the format of its lower-cased extension, beside
// the output first and renamed over it only when complete, so a failure keeps
// an earlier output unchanged. Throws Error `repackFailed`.
void repack(const QString& text, const QString& output);

// The extension of a translated document, lower-case: subtitles become SRT,
// subtitle and plain-text sources keep theirs, a writable format keeps its own
// when the job keeps the format, everything else becomes "txt".
QString outputExtension(const QString& sourceExtension, bool keepFormat);

} // namespace qm::DocumentRepacker
