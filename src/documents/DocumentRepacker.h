// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Writing translated text back in the source's own format.
namespace qm::DocumentRepacker {

// The formats a translation can be written back in, lower-case, in the order
// they are tested.
const QStringList& writableFormats();
// Whether the lower-cased extension is one of the writable formats.
bool supportsFormat(const QString& extension);

// The extension of a translated document, lower-case: subtitles become SRT,
// subtitle and plain-text sources keep theirs, a writable format keeps its own
// when the job keeps the format, everything else becomes "txt".
QString outputExtension(const QString& sourceExtension, bool keepFormat);

} // namespace qm::DocumentRepacker
