// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// Wires the assistant area: the one chat store of the process, whose first
// listing runs at start on the store's own queue, so that working copies left
// behind are swept and answers an earlier run cut short read as interrupted.
void wireAssistant(AppContext& context);

} // namespace qm
