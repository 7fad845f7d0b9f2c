// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelMessages.h"

#include "core/Localization.h"

namespace qm::modelmessages {

QString localized(const QString& key, const QStringList& arguments)
{
    const QString format = localizedFromDefaults(key);
    QString out;
    out.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == u'%' && i + 1 < format.size() && format.at(i + 1) == u'@' && next < arguments.size()) {
            out += arguments.at(next++);
            ++i;
        } else {
            out += format.at(i);
        }
    }
    return out;
}

} // namespace qm::modelmessages
