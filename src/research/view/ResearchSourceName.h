// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <vector>

namespace qm {

struct ResearchSource;

// How the workspace names a source: its bibliographic title trimmed of white
// space and line breaks, or its display name when that leaves nothing.
QString researchSourceName(const ResearchSource& source);
// The same for the first source with `id`; "Research source" when none has it.
QString researchSourceName(const std::vector<ResearchSource>& sources, const QUuid& id);

} // namespace qm
