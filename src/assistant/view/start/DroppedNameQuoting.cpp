// SPDX-License-Identifier: GPL-3.0-or-later
#include "DroppedNameQuoting.h"

namespace qm {

namespace {

bool breaksTheLine(QChar c)
{
    const char16_t unit = c.unicode();
    if (c.category() == QChar::Other_Control)
        return true; // C0 and C1 controls, line feeds and carriage returns among them
    // Line and paragraph separators, and the marks that reorder the text shown around them.
    return unit == 0x2028 || unit == 0x2029 || (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

} // namespace

QString quotableDroppedName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        if (breaksTheLine(c))
            c = QLatin1Char(' ');
        else if (c == QChar(0x201C) || c == QChar(0x201D) || c == QChar(0x00AB) || c == QChar(0x00BB))
            c = QLatin1Char('"');
    }
    return safe;
}

} // namespace qm
