// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResearchChangeSignals.h"

#include "research/store/ResearchStore.h"

namespace qm {

// Routes three store signals to one callback. Each connection holds its own copy of the callback
// and ends when the receiver or the store is destroyed.
void connectResearchChanges(ResearchStore& research, QObject* receiver, std::function<void()> changed)
{
    QObject::connect(&research, &ResearchStore::sourcesChanged, receiver, changed);
    QObject::connect(&research, &ResearchStore::dossiersChanged, receiver, changed);
    QObject::connect(&research, &ResearchStore::isBusyChanged, receiver, changed);
}

} // namespace qm
