// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;

// Puts in what the services area provides: the real ways of link downloads.
void wireServices(AppContext& context);

} // namespace qm
