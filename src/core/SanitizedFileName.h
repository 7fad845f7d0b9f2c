// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The most bytes (UTF-8) a sanitised name has. A Linux file name holds 255
// bytes; the rest is room for what callers add around the name: a channel
// number, an id suffix, " — comments", a " (N)" for a free name, an extension.
inline constexpr qsizetype sanitizedFileNameMaxBytes = 200;

// Turns any title into a safe single file-name component of at most
// `maxLength` user-perceived characters (a letter with its accents or a
// composed emoji counts as one) and at most sanitizedFileNameMaxBytes bytes,
// cut between characters: the characters / : ? " < > | \ * and control and
// format characters become spaces, doubled spaces are halved once, white space
// is trimmed from both ends, and leading dots go (they would hide the file,
// and "." and ".." name folders). An empty result is "Untitled". Stateless.
QString sanitizedFileName(const QString& text, qsizetype maxLength);

} // namespace qm
