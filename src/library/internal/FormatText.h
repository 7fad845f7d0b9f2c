// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm::library {

// Fills each "%@" or "%d" of a looked-up format with the next argument, in order.
inline QString fillFormat(QString format, const QStringList& arguments)
{
    qsizetype from = 0;
    for (const QString& argument : arguments) {
        const qsizetype object = format.indexOf(QLatin1String("%@"), from);
        const qsizetype number = format.indexOf(QLatin1String("%d"), from);
        const qsizetype at = object < 0 ? number : number < 0 ? object : std::min(object, number);
        if (at < 0)
            break;
        format.replace(at, 2, argument);
        from = at + argument.size();
    }
    return format;
}

} // namespace qm::library
