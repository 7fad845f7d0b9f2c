// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <stop_token>

namespace qm {

class GigaAMEngine;

// Loads `engine`, downloading its model when needed, and gives up when `stop`
// is requested: the engine's load takes no token, so the stop drops the model,
// which ends a running load. Blocks; call it on a worker.
bool loadGigaAMCancellably(GigaAMEngine& engine, const std::function<void(const QString&)>& progress,
                           std::stop_token stop);

} // namespace qm
