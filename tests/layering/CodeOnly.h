// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

namespace qm::test {

// The code of a C++ text without its comments, string literals and character
// literals, each replaced by spaces so line numbers stay. A script a test
// writes for a fake child process ("exec sleep 30") is text, not a call.
QString codeOnly(const QString& source);

// The lines (1-based) of a C++ text whose code, as `codeOnly` leaves it,
// matches `pattern`.
QList<int> codeLinesMatching(const QString& source, const QRegularExpression& pattern);

} // namespace qm::test
