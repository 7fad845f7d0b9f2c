// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

namespace qm {

// A file name on Linux is bytes, and nothing makes them UTF-8: a file copied
// from an old archive or another system may be called "caf\xE9.txt". Qt reads
// such a byte as U+FFFD, after which no text path leads back to the file. The
// text paths here carry every byte that is not part of valid UTF-8 as the lone
// low surrogate U+DC80 + (byte - 0x80), the escape other systems use for the
// same purpose, and turn it back into that byte when the file is opened. Valid
// UTF-8 names come out exactly as Qt decodes them, so for them these functions
// agree with QFile::decodeName and QFile::encodeName.

// The text path of the native bytes `native`.
QString pathFromNative(const QByteArray& native);
// The native bytes of the text path `path`: the inverse of pathFromNative.
QByteArray nativePath(const QString& path);
// The text path of a local file URL from its own percent-encoded bytes (a
// file manager's drop or a file chooser hands over "file:///…/caf%E9.txt");
// empty for a URL that is not a local file.
QString pathOfUrl(const QUrl& url);
// The path or name for people to read: every escaped byte is written as
// "\xE9" and any other character as it is.
QString shownPath(const QString& path);

} // namespace qm
