// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Turns any title into a safe single file-name component of at most
// `maxLength` user-perceived characters (a letter with its accents or a
// composed emoji counts as one): the characters / : ? " < > | \ * and control
// and format characters become spaces, doubled spaces are halved once, and
// white space is trimmed from both ends. A result that is empty or made only of
// dots ("." and ".." name folders, not files) is "Untitled". Stateless.
QString sanitizedFileName(const QString& text, qsizetype maxLength);

} // namespace qm
