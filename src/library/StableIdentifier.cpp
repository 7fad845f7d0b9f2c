// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/StableIdentifier.h"

#include <QCryptographicHash>

namespace qm {

QString makeStableIdentifier(const QString& prefix, const QStringList& parts)
{
    QByteArray joined;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const QByteArray utf8 = parts[index].toUtf8();
        if (index > 0)
            joined += '|';
        joined += QByteArray::number(utf8.size());
        joined += ':';
        joined += utf8;
    }
    const QByteArray digest = QCryptographicHash::hash(joined, QCryptographicHash::Sha256).toHex();
    return prefix + QLatin1Char('_') + QString::fromLatin1(digest);
}

} // namespace qm
