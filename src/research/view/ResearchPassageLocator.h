// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

struct ResearchSource;

// Where a UTF-16 range of a source lies: its page or page range, then the
// titles of the sections it touches, joined with " · "; none when the range
// touches no section or they name nothing.
std::optional<QString> researchPassageLocator(const ResearchSource& source, qint64 location, qint64 length);

} // namespace qm
