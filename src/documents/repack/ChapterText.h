// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm::DocumentRepacker {

// The text of a chapter file's bytes: a byte-order mark or the UTF-16 pattern
// first, then the encoding its XML declaration names, then UTF-8, and the
// single-byte code pages last. Reading a chapter in another encoding than its
// own would write it back garbled.
QString decodeChapter(const QByteArray& bytes);

// The chapter file's text, or none when the file cannot be read.
std::optional<QString> readChapter(const QString& path);

// The text with the encoding of its leading XML declaration (if any) set to
// UTF-8, the form the chapter is written in.
QString declaringUtf8(const QString& chapter);

} // namespace qm::DocumentRepacker
