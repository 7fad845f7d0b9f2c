// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

namespace qm {

class ResearchStore;

// Calls `changed` (in `receiver`'s context) whenever the research store
// publishes new sources, new collections or a new busy state: the research
// side views redraw from it.
void connectResearchChanges(ResearchStore& research, QObject* receiver, std::function<void()> changed);

} // namespace qm
