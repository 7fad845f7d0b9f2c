// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Fills the placeholders of a looked-up interface text with arguments the
// caller has already written out as text. The texts use the original's
// printf-style forms: "%@", "%d", "%ld", "%lld", "%u" and "%s" take the next
// argument in order; "%1$d", "%2$@" … take the argument of that number (from 1),
// so a translation may reorder them; "%%" is a single "%". A placeholder whose
// argument is missing is left as it is, and any other "%" is copied unchanged.
QString formatPlaceholders(const QString& format, const QStringList& arguments);

} // namespace qm
