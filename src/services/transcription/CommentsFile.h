// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Keeps a link's comment thread as "<title> — comments.txt" in `folder`
// (created when missing), or as the first free "<title> — comments (n).txt"
// when an earlier thread has the name: an existing file is never replaced, and
// the file appears whole or not at all. The title is sanitised to at most 80
// characters. A failure is logged by the writer and otherwise ignored. Blocking file work.
void writeCommentsFile(const QString& folder, const QString& title, const QString& text);

// The folder of the library's readable copies, where comment threads go too.
QString commentsFolder();

} // namespace qm
