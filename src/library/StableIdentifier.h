// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <initializer_list>

#include <QString>
#include <QStringList>

namespace qm {

// A content-derived identifier: the prefix, "_" and the lower-case hexadecimal
// SHA-256 of the parts, each written as its UTF-8 byte count, ":" and itself,
// joined with "|". The length prefixes keep ["a|b"] and ["a", "b"] apart. The
// same prefix and parts give the same identifier on every run and machine.
QString makeStableIdentifier(const QString& prefix, const QStringList& parts);
// The same of parts already in UTF-8, for the callers that name many things
// at once (every passage of a library): no list or copy of each part is made.
QString makeStableIdentifierOfUtf8(const QString& prefix, std::initializer_list<QByteArrayView> utf8Parts);

} // namespace qm
