// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <csignal>
#include <cstddef>
#include <iterator>

namespace qm::crashsignal {

// The fatal signals a marker is written for, in the order of the prepared texts.
inline constexpr int handledSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
inline constexpr std::size_t signalCount = std::size(handledSignals);

// Prepares the marker the next fatal signal writes: a fresh id, the file's
// path in `folder` and one JSON text per signal with its fingerprint. The
// folder is created 0700 here, since the handler creates nothing. Publishing
// is one atomic store, so a handler sees either the old marker or the new one.
void prepare(const QString& folder);
// Nothing is written for a signal from now on.
void disarm();
// The id of the prepared marker; null when none.
QUuid preparedId();

// Installs the handler for every signal above on an alternate stack.
void installHandlers();
// Set by the terminate handler before it aborts: its own abort leaves no second marker.
void noteTerminating();

// Writes the prepared marker for `signal` now, as the handler does (tests).
void writeMarkerFor(int signal);

} // namespace qm::crashsignal
