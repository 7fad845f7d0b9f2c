// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStartStore.h"

namespace qm {

// Out of line, so the interface's meta-object and vtable live in one place.
AssistantStartStore::~AssistantStartStore() = default;

} // namespace qm
