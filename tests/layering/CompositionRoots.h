// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::test {

// Whether the source at `path` (relative to the source tree) is a composition
// root: an area's `<Area>Objects` or `wire<Area>` file, the application
// object or the entry point. Only a root decides which process-wide instance
// an object works with.
bool isCompositionRoot(const QString& path);

} // namespace qm::test
