// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/ProductHealthEmail.h"

#include <QRegularExpression>

namespace qm {

bool isValidFeedbackEmail(const QString& address)
{
    // The pattern admits ASCII only, so for a matching text the count of
    // UTF-16 units is the count of user-perceived characters.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral(
        "[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?\\.[A-Za-z]{2,}")));
    return address.size() <= 254 && shape.match(address).hasMatch();
}

} // namespace qm
