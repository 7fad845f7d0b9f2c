// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// A content-derived identifier: the prefix, "_" and the lower-case hexadecimal
// SHA-256 of the parts, each written as its UTF-8 byte count, ":" and itself,
// joined with "|". The length prefixes keep ["a|b"] and ["a", "b"] apart. The
// same prefix and parts give the same identifier on every run and machine.
QString makeStableIdentifier(const QString& prefix, const QStringList& parts);

} // namespace qm
