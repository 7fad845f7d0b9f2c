// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AssistantTool.h"

#include <QJsonArray>

namespace qm {

// Reads the list all or nothing: one entry that is not a text, as in ["path", 3], gives an empty
// list rather than ["path"].
QStringList AssistantTool::requiredArguments() const
{
    const QJsonValue required = parameters.value(QStringLiteral("required"));
    if (!required.isArray())
        return {};
    QStringList names;
    for (const QJsonValue& name : required.toArray()) {
        if (!name.isString())
            return {};
        names.append(name.toString());
    }
    return names;
}

} // namespace qm
