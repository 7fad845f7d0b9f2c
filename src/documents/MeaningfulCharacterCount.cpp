// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/MeaningfulCharacterCount.h"

#include <QList>
#include <QStringView>

#include <unicode/uchar.h>

namespace qm {

bool isLetterOrDigitScalar(char32_t scalar)
{
    return u_hasBinaryProperty(UChar32(scalar), UCHAR_ALPHABETIC)
           || u_getIntPropertyValue(UChar32(scalar), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

qsizetype meaningfulCharacterCount(const QString& text)
{
    qsizetype count = 0;
    for (const char32_t scalar : QStringView(text).toUcs4()) {
        if (isLetterOrDigitScalar(scalar))
            ++count;
    }
    return count;
}

} // namespace qm
