// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchSourceName.h"

#include "core/Localization.h"
#include "research/ResearchSource.h"

#include <algorithm>

namespace qm {

// Picks the name under which a source is shown; the lookup by id leaves the naming to the other
// overload, so both agree.
QString researchSourceName(const ResearchSource& source)
{
    const QString title = source.bibliography.title.trimmed();
    // Only the title is trimmed; the display name is returned as stored.
    return title.isEmpty() ? source.displayName : title;
}

QString researchSourceName(const std::vector<ResearchSource>& sources, const QUuid& id)
{
    const auto found = std::ranges::find_if(sources, [&](const ResearchSource& s) { return s.id == id; });
    return found == sources.end() ? localized(QStringLiteral("Research source")) : researchSourceName(*found);
}

} // namespace qm
