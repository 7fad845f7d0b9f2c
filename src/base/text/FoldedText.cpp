// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/text/FoldedText.h"

#include <QList>

namespace qm {
namespace {

bool isMark(char32_t scalar)
{
    switch (QChar::category(scalar)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing: return true;
    default: return false;
    }
}

} // namespace

// Decomposed first, so that every diacritic is a separate mark that can be
// dropped (a capital I with a dot above loses its dot before it is folded).
QString foldedForMatching(const QString& text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString bare;
    bare.reserve(decomposed.size());
    for (const uint code : decomposed.toUcs4()) {
        const char32_t scalar = code;
        if (!isMark(scalar))
            bare += QString::fromUcs4(&scalar, 1);
    }
    return bare.toCaseFolded();
}

} // namespace qm
