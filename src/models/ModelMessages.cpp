// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelMessages.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

namespace qm::modelmessages {

// Looks the key up before filling it, so the arguments never become part of the lookup.
QString localized(const QString& key, const QStringList& arguments)
{
    return formatPlaceholders(localizedFromDefaults(key), arguments);
}

} // namespace qm::modelmessages
