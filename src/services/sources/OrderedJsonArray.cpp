// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/OrderedJsonArray.h"

namespace qm {

QByteArray writeOrderedArray(const std::vector<json::OrderedObject>& objects)
{
    if (objects.empty())
        return QByteArrayLiteral("[]\n");
    QByteArray out = "[";
    bool first = true;
    for (const json::OrderedObject& object : objects) {
        if (!first)
            out += ',';
        first = false;
        QByteArray text = object.write();
        // One level deeper than the array: every line of the object moves in.
        text.replace('\n', "\n  ");
        out += "\n  " + text;
    }
    out += "\n]\n";
    return out;
}

} // namespace qm
