// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TargetLanguageCode.h"

#include <QRegularExpression>

namespace qm {

bool isTargetLanguageCode(const QString& code)
{
    // Anchored at both ends of the whole text: "$" alone would accept a
    // trailing line feed, which then ends up in a folder name.
    static const QRegularExpression shape(
        QRegularExpression::anchoredPattern(u"[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*"_qs));
    return shape.match(code).hasMatch();
}

} // namespace qm
