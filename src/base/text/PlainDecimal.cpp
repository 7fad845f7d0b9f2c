// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text/PlainDecimal.h"

#include <QRegularExpression>

namespace qm {

std::optional<double> plainDecimal(const QString& text)
{
    static const QRegularExpression decimal(
        QStringLiteral("\\A[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace qm
